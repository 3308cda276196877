#pragma once

// Counts how deeply records (and XML elements) of objects and animations
// are nested while one is being read, so that a damaged or hostile file
// cannot recurse without bound. Create one on the stack in each reader that
// may recurse and give up when it is too deep.
//
// One counter for the program: records and XML are read on the main thread
// only.
class RecordDepthGuard {
public:
    static constexpr int MaxDepth = 256;

    RecordDepthGuard() { ++s_depth; }
    ~RecordDepthGuard() { --s_depth; }

    RecordDepthGuard(const RecordDepthGuard&) = delete;
    RecordDepthGuard& operator=(const RecordDepthGuard&) = delete;

    bool TooDeep() const { return s_depth > MaxDepth; }

private:
    static inline int s_depth = 0;
};
