#pragma once

#include <unistd.h>

namespace crt {

// Owns a file descriptor and closes it on every path out of a scope.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int fd) noexcept : fd(fd) {}
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int Get() const noexcept { return fd; }
    // Closes now; false when the close reports an error (data written may be lost).
    bool Close() noexcept
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

} // namespace crt
