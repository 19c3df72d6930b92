#pragma once
// File permissions that hold for the test process as they would for a user:
// root reads and writes any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so
// a test of a file nobody may read would otherwise pass without its failure.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

/// While it lives, the calling thread does not override file permissions; a
/// process without those capabilities is left as it is. The thread gets them
/// back afterwards.
class PermissionsApply {
public:
    PermissionsApply() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace testsupport
