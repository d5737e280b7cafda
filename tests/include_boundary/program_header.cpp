// Must not compile: the platform has no way to reach the program's own headers.
#include "series_file.h"
