/*
 * The constructor keeps the variable's earlier value and the destructor puts it back, so objects
 * nested on one name must end in reverse order.
 */
#pragma once
// An environment variable set (or removed) for the lifetime of the object.
#include <cstdlib>
#include <optional>
#include <string>

namespace hinatamado::testing {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        // Copied before Set, which may invalidate getenv's pointer; if unset, old_ stays empty and
        // the destructor removes the variable.
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
#if defined(_WIN32)
        // An empty value removes the variable on Windows, so nullopt and "" act alike here.
        _putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace hinatamado::testing
