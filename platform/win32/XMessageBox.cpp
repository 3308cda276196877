/*
 * Shows a one-button message box on an X display through an Xlib connection of its own, apart from
 * the one SDL uses. ShowXMessageBox opens the display, loads a font, lets MessageBoxLayout place
 * the text and the button, and fills a Box with glyph rows and geometry. It then creates the
 * window, labels it with SetProperties, and hands control to Run, which reads events until the box
 * is dismissed. Box::Draw repaints the whole window from the Box state after each expose series
 * and each change of the button's pressed state. From the opening of the connection until after it
 * closes, the error handler in place ignores every error.
 */
#include "platform/win32/XMessageBox.h"

#include "platform/win32/MessageBoxLayout.h"
#include "platform/win32/windows.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// Pixel values used directly as the window background and GC foreground, with no colormap
// allocation.
constexpr unsigned long kBackground = 0xE4E4E4;
constexpr unsigned long kForeground = 0x000000;
constexpr unsigned long kButtonFace = 0xF4F4F4;
constexpr unsigned long kButtonPressed = 0xC8C8C8;

// A font that covers Unicode when the server has one, else the server's
// default font.
XFontStruct* LoadFont(Display* display)
{
    // Tried in order, and the first one the server loads wins; "fixed" is the last resort, and
    // nullptr comes back only when all three fail.
    const char* names[] = {"-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
        "-*-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1", "fixed"};
    for (const char* name : names) {
        if (XFontStruct* font = XLoadQueryFont(display, name))
            return font;
    }
    return nullptr;
}

// Turns each UTF-16 unit into the two-byte form XDrawString16 and XTextWidth16 take: byte1 is the
// high byte and byte2 the low byte.
std::vector<XChar2b> Glyphs(const std::u16string& text)
{
    std::vector<XChar2b> glyphs;
    glyphs.reserve(text.size());
    for (char16_t unit : text) {
        // A unit outside the basic plane draws as '?'.
        const char16_t shown = (unit >= 0xD800 && unit <= 0xDFFF) ? u'?' : unit;
        glyphs.push_back(XChar2b{static_cast<unsigned char>(shown >> 8), static_cast<unsigned char>(shown & 0xFF)});
    }
    return glyphs;
}

int Width(XFontStruct* font, const std::vector<XChar2b>& glyphs)
{
    // An empty row measures 0 without calling into Xlib with an empty buffer.
    if (glyphs.empty())
        return 0;
    return XTextWidth16(font, glyphs.data(), static_cast<int>(glyphs.size()));
}

// The title as the window manager reads it, through the platform's own
// conversion.
std::string Utf8(const std::u16string& text)
{
    if (text.empty())
        return {};
    // Two passes: the first asks only for the byte count, and the second fills a string of exactly
    // that size. A count of zero or less gives an empty string.
    const int units = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), units, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Fills the legacy WM_NAME, which is read as Latin-1. Units up to 0xFF map one to one, and any
// other unit becomes '?'.
std::string Latin1(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    return out;
}

// An error on the box's connection (a window manager that went away with
// the owner, say) must not end the program: Xlib's default handler exits.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Everything Draw and Run need. The display, window, GC and font are made and freed by
// ShowXMessageBox, and the Box only borrows them.
struct Box {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    // One glyph row per laid-out line. Empty rows are kept so that blank lines still take up a
    // line's height.
    std::vector<std::vector<XChar2b>> lines;
    std::vector<XChar2b> label;
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    // Window-relative, from MessageBoxLayout. Hit-testing and drawing both read it.
    XRectangle button{};
    bool pressed = false; // the button is held down over it

    bool InButton(int x, int y) const
    {
        // Half-open on the right and bottom edges: with x = 10 and width 80, x = 89 is inside and
        // x = 90 is not.
        return x >= button.x && y >= button.y && x < button.x + button.width && y < button.y + button.height;
    }

    void Draw() const
    {
        XSetForeground(display, gc, kBackground);
        XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSetForeground(display, gc, kForeground);
        // Start at the first baseline: the margin plus the font's ascent puts the tops of the
        // glyphs at the margin.
        int y = win32::MessageBoxLayout::kMargin + font->ascent;
        for (const auto& line : lines) {
            if (!line.empty())
                XDrawString16(display, window, gc, win32::MessageBoxLayout::kMargin, y, line.data(),
                    static_cast<int>(line.size()));
            y += lineHeight;
        }
        XSetForeground(display, gc, pressed ? kButtonPressed : kButtonFace);
        XFillRectangle(display, window, gc, button.x, button.y, button.width, button.height);
        XSetForeground(display, gc, kForeground);
        // The default button wears a heavier frame.
        XDrawRectangle(display, window, gc, button.x, button.y, button.width - 1u, button.height - 1u);
        XDrawRectangle(display, window, gc, button.x + 1, button.y + 1, button.width - 3u, button.height - 3u);
        // Centres the label: for an 80-pixel button and a 20-pixel label it starts 30 pixels in.
        const int labelX = button.x + (button.width - Width(font, label)) / 2;
        // Baseline that centres the glyph box vertically. Height 23, ascent 11 and descent 2 give
        // (23 + 9) / 2 = 16.
        const int labelY = button.y + (button.height + font->ascent - font->descent) / 2;
        XDrawString16(display, window, gc, labelX, labelY, label.data(), static_cast<int>(label.size()));
        // Draw is called outside any event wait, so the requests are sent at once.
        XFlush(display);
    }
};

Window OwnerWindow(SDL_Window* owner)
{
    // A window of 0 stands for no owner: SetProperties then sets neither the transient parent nor
    // the modal state.
    if (owner == nullptr)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // An owner that is not on X11, or whose query fails, also counts as no owner.
    if (SDL_GetWindowWMInfo(owner, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

void SetProperties(const Box& box, const std::u16string& caption, Window owner, bool topmost, Atom deleteWindow)
{
    Display* display = box.display;
    const std::string latin1 = Latin1(caption);
    XStoreName(display, box.window, latin1.c_str());
    const std::string utf8 = Utf8(caption);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
        PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    std::vector<Atom> states;
    if (owner != 0)
        states.push_back(XInternAtom(display, "_NET_WM_STATE_MODAL", False));
    if (topmost)
        states.push_back(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    // _NET_WM_STATE is written only when there is at least one state to set.
    if (!states.empty()) {
        XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    if (owner != 0)
        XSetTransientForHint(display, box.window, owner);
    XSetWMProtocols(display, box.window, &deleteWindow, 1);
    // Equal minimum and maximum sizes ask the window manager for a box that cannot be resized.
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = box.width;
        hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(display, box.window, hints);
        XFree(hints);
    }
    if (XWMHints* hints = XAllocWMHints()) {
        // Asks the window manager to hand the box keyboard input.
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(display, box.window, hints);
        XFree(hints);
    }
}

// Runs the box until it is closed.
void Run(Box& box, Atom protocols, Atom deleteWindow)
{
    bool focused = false;
    KeySym keyDown = NoSymbol; // a default key pressed in the box
    for (;;) {
        XEvent event;
        XNextEvent(box.display, &event);
        // Events for any other window on this connection are skipped.
        if (event.xany.window != box.window)
            continue;
        switch (event.type) {
        case Expose:
            // Exposed means viewable: the focus can be given now.
            if (!focused) {
                focused = true;
                XSetInputFocus(box.display, box.window, RevertToParent, CurrentTime);
            }
            // Redraws once per expose series, on its last event, instead of once per damaged
            // rectangle.
            if (event.xexpose.count == 0)
                box.Draw();
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1 && box.InButton(event.xbutton.x, event.xbutton.y)) {
                box.pressed = true;
                box.Draw();
            }
            break;
        case ButtonRelease:
            // A release away from the button drops the press and repaints it raised; only a
            // release over it closes the box.
            if (event.xbutton.button == Button1 && box.pressed) {
                if (box.InButton(event.xbutton.x, event.xbutton.y))
                    return;
                box.pressed = false;
                box.Draw();
            }
            break;
        case KeyPress: {
            // The box acts when the key comes up, so that the whole stroke
            // stays with it and none of it reaches the window below.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            // Any other key clears the remembered key, so a stroke of Return, Enter or Escape
            // closes the box only when no other key was pressed between its press and its release.
            keyDown = (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) ? key : NoSymbol;
            break;
        }
        case KeyRelease:
            if (keyDown != NoSymbol && XLookupKeysym(&event.xkey, 0) == keyDown)
                return;
            break;
        case ClientMessage:
            // Only the window manager's WM_DELETE_WINDOW request closes the box; other client
            // messages are ignored.
            if (event.xclient.message_type == protocols && event.xclient.format == 32
                && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                return;
            break;
        default:
            break;
        }
    }
}

} // namespace

namespace win32 {

bool ShowXMessageBox(SDL_Window* owner, const std::u16string& text, const std::u16string& caption, bool topmost)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // Installed before the first request so that no error on this connection reaches Xlib's
    // default handler. The old handler is put back on every return path, after the display is
    // closed.
    const auto previousHandler = XSetErrorHandler(IgnoreError);
    Box box;
    box.display = display;
    box.font = LoadFont(display);
    if (box.font == nullptr) {
        XCloseDisplay(display);
        XSetErrorHandler(previousHandler);
        return false;
    }
    const int screen = DefaultScreen(display);
    XFontStruct* font = box.font;
    // The measuring lambda copies the font pointer; MessageBoxLayout gets pixel widths in the same
    // glyph form that Draw uses.
    const MessageBoxLayout layout(
        text, [font](const std::u16string& line) { return Width(font, Glyphs(line)); },
        box.font->ascent + box.font->descent, DisplayWidth(display, screen), DisplayHeight(display, screen));
    for (const std::u16string& line : layout.Lines())
        box.lines.push_back(Glyphs(line));
    box.label = Glyphs(u"OK");
    box.lineHeight = layout.LineHeight();
    box.width = layout.Width();
    box.height = layout.Height();
    // XRectangle holds short coordinates, so layout positions are narrowed here.
    box.button = XRectangle{static_cast<short>(layout.ButtonX()), static_cast<short>(layout.ButtonY()),
        MessageBoxLayout::kButtonWidth, MessageBoxLayout::kButtonHeight};
    const int x = layout.X();
    const int y = layout.Y();

    XSetWindowAttributes attributes{};
    attributes.background_pixel = kBackground;
    // Without this mask none of the events Run handles would be sent to the window.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
    box.window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(box.width),
        static_cast<unsigned>(box.height), 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
        &attributes);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Properties are set before XMapRaised so that the window manager sees the dialog type, states
    // and size hints when it first manages the window.
    SetProperties(box, caption, OwnerWindow(owner), topmost, deleteWindow);
    XGCValues values{};
    values.font = box.font->fid;
    box.gc = XCreateGC(display, box.window, GCFont, &values);
    XMapRaised(display, box.window);

    Run(box, protocols, deleteWindow);

    XFreeGC(display, box.gc);
    XDestroyWindow(display, box.window);
    XFreeFont(display, box.font);
    // Waits for the server to process the frees, so any errors they raise arrive while IgnoreError
    // is still installed.
    XSync(display, False);
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    return true;
}

// Does nothing when the window is null, when the query fails, or when SDL does not run on X11.
void SyncSdlConnection(SDL_Window* window)
{
    if (window == nullptr)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
}

} // namespace win32
