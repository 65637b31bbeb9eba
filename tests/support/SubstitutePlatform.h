#pragma once
// The native platform with some of its facilities replaced, installed for the
// object's lifetime: tests and benchmarks put their own in for what cannot run
// here and keep the real rest.
#include <memory>

#include "platform/Platform.h"

namespace hinatamado::testing {

class SubstitutePlatform : public platform::Platform {
public:
    SubstitutePlatform() : native_(platform::CreateNativePlatform()) { platform::Install(this); }
    ~SubstitutePlatform() override { platform::Install(nullptr); }
    SubstitutePlatform(const SubstitutePlatform&) = delete;
    SubstitutePlatform& operator=(const SubstitutePlatform&) = delete;

    platform::Process& process() override { return process_ ? *process_ : native_->process(); }
    platform::Files& files() override { return files_ ? *files_ : native_->files(); }
    platform::Desktop& desktop() override { return desktop_ ? *desktop_ : native_->desktop(); }
    platform::Shell& shell() override { return shell_ ? *shell_ : native_->shell(); }
    platform::Dialogs& dialogs() override { return dialogs_ ? *dialogs_ : native_->dialogs(); }

protected:
    // Set by a derived platform to its own facility; null keeps the native one.
    platform::Process* process_ = nullptr;
    platform::Files* files_ = nullptr;
    platform::Desktop* desktop_ = nullptr;
    platform::Shell* shell_ = nullptr;
    platform::Dialogs* dialogs_ = nullptr;

private:
    std::unique_ptr<platform::Platform> native_;
};

}  // namespace hinatamado::testing
