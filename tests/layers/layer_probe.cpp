// Compiled against one library's include view only: builds when that library may use the
// header TAVLO_PROBE_HEADER names, and stops at the missing header when it may not.
#include TAVLO_PROBE_HEADER
