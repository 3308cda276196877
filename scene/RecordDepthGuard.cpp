/*
 * Gives storage to the nesting counter that RecordDepthGuard shares.
 */
#include "scene/RecordDepthGuard.h"

thread_local int RecordDepthGuard::s_depth = 0;
