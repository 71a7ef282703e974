#pragma once
// The extended attribute calls by directory and name came with Linux 6.13; their numbers are the
// same on every architecture, for headers older than them.
#include <sys/syscall.h>

#ifndef SYS_setxattrat
#define SYS_setxattrat 463
#endif
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
#ifndef SYS_listxattrat
#define SYS_listxattrat 465
#endif
#ifndef SYS_removexattrat
#define SYS_removexattrat 466
#endif
