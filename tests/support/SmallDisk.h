#pragma once
// A tiny file system of its own (tmpfs) mounted on a scratch folder, which a test can fill to the last
// byte, empty again, and switch between read-only and writable. Mounting needs root: without it (or where
// the kernel refuses the mount) mounted() is false and why() says so, for the test to skip with.

#include <errno.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"

namespace testing_support {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        if (geteuid() != 0) {
            why_ = "mounting a small file system needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("the kernel refused a tmpfs mount: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return dir_.path(); }

    // Writes a filler file until the disk has no byte left.
    void Fill() {
        const std::string filler = dir_.path() + "/.filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        std::vector<char> block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }
    void MakeRoom() { unlink((dir_.path() + "/.filler").c_str()); }

    bool SetReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testing_support

// Skips the test, saying why, where the small file system could not be mounted.
#define SKIP_WITHOUT_SMALL_DISK(disk) \
    if (!(disk).mounted()) GTEST_SKIP() << (disk).why() << "; run the tests as root to cover a full or read-only disk"
