"""Finding a top-level X window by its title, for the end-to-end helpers."""


def find(window, title):
    """The window below the given one (or itself) whose title contains the
    text, or None."""
    name = window.get_wm_name()
    if isinstance(name, bytes):
        name = name.decode("latin-1")
    if name and title in name:
        return window
    for child in window.query_tree().children:
        found = find(child, title)
        if found:
            return found
    return None
