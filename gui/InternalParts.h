#pragma once
// The internal parts of the composite controls (scroll bar, scrollable
// window, list box): controls that a control owns beside its children.
// They have no parent and stand in no child list; the owner places, draws,
// hit-tests, loads and saves them itself. In XML they come from the child
// element "INTERNAL", whose child elements are matched by their "name"
// attribute; in records they follow the owner's own record.
#include <vector>

class CGUIControl;
class CStream;
class TiXmlElement;

struct InternalPart {
    // Where a part takes the mouse and whether it is updated.
    enum class Kind {
        // Lies over the owner and is hit wherever it is; not updated.
        Front,
        // Is hit only where the owner itself is, and updated with its whole
        // subtree after the owner.
        Content,
    };

    const char* name;
    CGUIControl* object;
    Kind kind;
};

// The parts of one control, in the order of their records.
using InternalPartList = std::vector<InternalPart>;

enum class InternalLoadResult {
    Missing, // the element has no INTERNAL child
    Failed,  // a part did not load
    Loaded,
};

// Loads every INTERNAL child element whose name matches a part into that
// part (its own LoadXml); other names are skipped, and every part is tried
// even after one fails. An element of another kind than its part fails
// without being read. A missing INTERNAL, a name of no part, an element
// of another kind and parts left out of an INTERNAL that describes others
// are told to the author (ReportMistake).
InternalLoadResult LoadInternalParts(TiXmlElement* element, const InternalPartList& parts);

// Writes or reads the parts' records in order through Serialize or
// Deserialize; false at the first failure.
bool SaveInternalParts(CStream* stream, const InternalPartList& parts);
bool LoadInternalPartRecords(CStream* stream, const InternalPartList& parts);
