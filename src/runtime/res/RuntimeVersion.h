// The uninstaller's file version. Every product shares one uninstaller, and an installer never
// replaces it with an older build: raise the last number whenever the uninstaller changes.
#ifndef QB_RUNTIME_VERSION_H
#define QB_RUNTIME_VERSION_H

#define QB_UNINSTALLER_VERSION 5, 4, 1, 0
#define QB_UNINSTALLER_VERSION_TEXT "5.4.1.0"

#endif
