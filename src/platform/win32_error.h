// The Windows platform files report errors as errno values, as the rest of
// the program expects (file_system.h); this is the one translation of a
// Windows error code into one.

#ifndef TESSLINE_PLATFORM_WIN32_ERROR_H_
#define TESSLINE_PLATFORM_WIN32_ERROR_H_

namespace tess {

// The errno value of a Windows error code (GetLastError); a code without
// a closer match gives EIO.  A sharing or lock violation gives EBUSY, so
// that the share-retry loop repeats the step.
int ErrnoOfWin32Error(unsigned long code);
// ErrnoOfWin32Error(GetLastError()).
int LastErrno();

}  // namespace tess

#endif  // TESSLINE_PLATFORM_WIN32_ERROR_H_
