// The Task Scheduler 2.0 registration against a recording service: what it
// asks of the service in order, and that a service which keeps no time
// trigger (Wine's) is found out and left without the task.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "TaskServiceStubs.h"
#include "platform/win32/TaskService.h"
#include "platform/win32/WideText.h"

namespace hinatamado::testing {
namespace {

using platform::win32::Utf8;

// Shared by reference among the service and the objects it hands out, so calls on different
// objects land in one list in the order they happened.
struct ServiceLog {
    std::vector<std::string> calls;
    // Decides only what a trigger collection shows when read back; creating a trigger succeeds
    // either way.
    bool keepsTriggers = true;
};

// A null BSTR is logged as (null), which sets it apart from an allocated empty string. The length
// comes from the BSTR's own prefix.
std::string Text(BSTR text) { return text ? Utf8(std::wstring(text, SysStringLen(text))) : std::string("(null)"); }
std::string Number(long value) { return std::to_string(value); }

// Object must have its COM interface at its start, because the pointer is stored as void* and read
// back by the caller as an interface pointer.
template <class Object>
HRESULT HandOut(Object* object, void** out) {
    // The added reference is the caller's; the holder keeps its own and can hand the object out
    // again.
    object->AddRef();
    *out = object;
    return S_OK;
}

class RecordingExecAction final : public StubExecAction {
public:
    explicit RecordingExecAction(ServiceLog& log) : log_(log) {}
    HRESULT STDMETHODCALLTYPE put_Path(BSTR path) override { return Put("path", path, path_); }
    // The caller owns the allocated copy and frees it with SysFreeString. The comma expression
    // assigns first and then yields S_OK.
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* path) override { return (*path = SysAllocString(path_.c_str())), S_OK; }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR arguments) override { return Put("arguments", arguments, ignored_); }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR folder) override { return Put("working", folder, ignored_); }

private:
    HRESULT Put(const char* what, BSTR value, std::wstring& kept) {
        log_.calls.push_back(std::string(what) + " " + Text(value));
        kept = value;
        return S_OK;
    }
    ServiceLog& log_;
    // Put needs somewhere to store each value; only the path can be read back, so the others share
    // ignored_.
    std::wstring path_, ignored_;
};

class RecordingTrigger final : public StubTrigger {
public:
    explicit RecordingTrigger(ServiceLog& log) : log_(log) {}
    HRESULT STDMETHODCALLTYPE put_StartBoundary(BSTR start) override {
        log_.calls.push_back("start " + Text(start));
        start_ = start;
        return S_OK;
    }
    // Returns the text exactly as it was set, or an empty string if no start was set.
    HRESULT STDMETHODCALLTYPE get_StartBoundary(BSTR* start) override {
        *start = SysAllocString(start_.c_str());
        return S_OK;
    }

private:
    ServiceLog& log_;
    std::wstring start_;
};

// A collection that makes its one item on the first Create; the triggers
// only while the service keeps them.
template <class Stub, class Type, class Interface, class Item, bool Kept(const ServiceLog&)>
class RecordingCollection final : public Stub {
public:
    RecordingCollection(ServiceLog& log, const char* name) : log_(log), name_(name) {}
    // Gives up the collection's own reference. An item that a client still holds lives on until
    // that client releases it.
    ~RecordingCollection() override {
        if (item_) item_->Release();
    }
    HRESULT STDMETHODCALLTYPE Create(Type type, Interface** item) override {
        log_.calls.push_back(name_ + " " + Number(type));
        // The new item's first reference stays with the collection and HandOut adds the caller's,
        // making 2. Later calls log again but return the same item.
        if (!item_) item_ = new Item(log_);
        return HandOut(item_, reinterpret_cast<void**>(item));
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        *count = item_ && Kept(log_) ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, Interface** item) override {
        // A dropped trigger is refused here even though Create returned it, so the loss shows only
        // when the collection is read back.
        if (index != 1 || !item_ || !Kept(log_)) return E_INVALIDARG;
        return HandOut(item_, reinterpret_cast<void**>(item));
    }

private:
    ServiceLog& log_;
    std::string name_;
    Item* item_ = nullptr;
};

bool Always(const ServiceLog&) { return true; }
bool WhileKept(const ServiceLog& log) { return log.keepsTriggers; }
using RecordingActions = RecordingCollection<StubActionCollection, TASK_ACTION_TYPE, IAction, RecordingExecAction, Always>;
using RecordingTriggers =
    RecordingCollection<StubTriggerCollection, TASK_TRIGGER_TYPE2, ITrigger, RecordingTrigger, WhileKept>;

// A stub that logs what it is told, one line a call.
template <class Stub>
class Recorder : public Stub {
public:
    explicit Recorder(ServiceLog& log) : log_(log) {}

protected:
    // Enums and VARIANT_BOOL convert to long and land here, so VARIANT_TRUE is logged as -1; BSTR
    // picks the other overload.
    HRESULT Log(const char* what, long value) { return Line(std::string(what) + " " + Number(value)); }
    HRESULT Log(const char* what, BSTR value) { return Line(std::string(what) + " " + Text(value)); }

private:
    HRESULT Line(const std::string& line) {
        log_.calls.push_back(line);
        return S_OK;
    }
    ServiceLog& log_;
};

class RecordingPrincipal final : public Recorder<StubPrincipal> {
public:
    using Recorder::Recorder;
    HRESULT STDMETHODCALLTYPE put_LogonType(TASK_LOGON_TYPE logon) override { return Log("logon", logon); }
    HRESULT STDMETHODCALLTYPE put_RunLevel(TASK_RUNLEVEL_TYPE level) override { return Log("run level", level); }
};

class RecordingSettings final : public Recorder<StubTaskSettings> {
public:
    using Recorder::Recorder;
    HRESULT STDMETHODCALLTYPE put_DisallowStartIfOnBatteries(VARIANT_BOOL value) override {
        return Log("disallow start on batteries", value);
    }
    HRESULT STDMETHODCALLTYPE put_StopIfGoingOnBatteries(VARIANT_BOOL value) override {
        return Log("stop going on batteries", value);
    }
    HRESULT STDMETHODCALLTYPE put_StartWhenAvailable(VARIANT_BOOL value) override {
        return Log("start when available", value);
    }
    HRESULT STDMETHODCALLTYPE put_MultipleInstances(TASK_INSTANCES_POLICY policy) override {
        return Log("instances", policy);
    }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override { return Log("time limit", limit); }
};

class RecordingDefinition final : public StubTaskDefinition {
public:
    // The parts are made once and live as long as the definition, so what is set through one
    // getter call is seen by the next.
    explicit RecordingDefinition(ServiceLog& log)
        : principal_(new RecordingPrincipal(log)), settings_(new RecordingSettings(log)),
          triggers_(new RecordingTriggers(log, "trigger")), actions_(new RecordingActions(log, "action")) {}
    ~RecordingDefinition() override {
        for (IUnknown* part : std::initializer_list<IUnknown*>{principal_, settings_, triggers_, actions_})
            part->Release();
    }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal** out) override {
        return HandOut(principal_, reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings** out) override {
        return HandOut(settings_, reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection** out) override {
        return HandOut(triggers_, reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection** out) override {
        return HandOut(actions_, reinterpret_cast<void**>(out));
    }

private:
    RecordingPrincipal* principal_;
    RecordingSettings* settings_;
    RecordingTriggers* triggers_;
    RecordingActions* actions_;
};

// What the service keeps is the definition it was given.
class RecordingRegisteredTask final : public StubRegisteredTask {
public:
    // Keeps the definition alive after the registering code has released it, so that it can still
    // be read back.
    explicit RecordingRegisteredTask(ITaskDefinition* definition) : definition_(definition) { definition_->AddRef(); }
    ~RecordingRegisteredTask() override { definition_->Release(); }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition** out) override {
        return HandOut(definition_, reinterpret_cast<void**>(out));
    }

private:
    ITaskDefinition* definition_;
};

class RecordingFolder final : public StubTaskFolder {
public:
    explicit RecordingFolder(ServiceLog& log) : log_(log) {}
    // The returned task starts with one reference, which is the caller's. The definition is
    // accepted without complaint even when its trigger will not be kept.
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR name, ITaskDefinition* definition, LONG flags, VARIANT,
                                                     VARIANT, TASK_LOGON_TYPE logon, VARIANT,
                                                     IRegisteredTask** task) override {
        log_.calls.push_back("register " + Text(name) + " " + Number(flags) + " " + Number(logon));
        *task = new RecordingRegisteredTask(definition);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG) override {
        log_.calls.push_back("delete " + Text(name));
        return S_OK;
    }

private:
    ServiceLog& log_;
};

// The tests put it on the stack: its first reference is never released, so balanced use does not
// delete it.
class RecordingService final : public StubTaskService {
public:
    // Objects made by the service refer to this member, so a test may change keepsTriggers before
    // registering, and the service must outlive their use.
    ServiceLog log;
    HRESULT STDMETHODCALLTYPE Connect(VARIANT, VARIANT, VARIANT, VARIANT) override {
        log.calls.push_back("connect");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** folder) override {
        log.calls.push_back("folder " + Text(path));
        *folder = new RecordingFolder(log);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition** definition) override {
        log.calls.push_back("new task");
        *definition = new RecordingDefinition(log);
        return S_OK;
    }
};

const platform::win32::ScheduledRun kRun{L"hinatamado-follow-0123456789abcdef", L"C:\\ひなたまど\\hinatamado.exe",
                                         L"C:\\ひなたまど\\", 1775264400};  // 2026-04-04 01:00:00 UTC

TEST(TaskServiceTest, RegistersOneTimeTriggerAndTheProgramInTheUsersSession) {
    RecordingService service;
    ASSERT_TRUE(platform::win32::RegisterWithTaskService(&service, kRun));
    std::vector<std::string> calls = service.log.calls;
    // Stops the test on a mismatch, because calls[11] is read next: eleven calls come before the
    // start boundary and five after it.
    ASSERT_EQ(calls.size(), 17u);
    // The moment in local time with its offset: 01:00 UTC whatever the zone.
    std::smatch start;
    // The day is left open because the zone can move it: at -05:00 the moment is 20:00 on April 3.
    ASSERT_TRUE(std::regex_match(calls[11], start,
                                 std::regex("start 2026-04-0[345]T([0-9]{2}):([0-9]{2}):00([+-])([0-9]{2}):([0-9]{2})")))
        << calls[11];
    int offset = (std::stoi(start[4]) * 60 + std::stoi(start[5])) * (start[3] == "-" ? -1 : 1);
    // Local minutes minus the offset give UTC. At +09:00, 600 - 540 = 60; at -05:00, 1200 + 300 =
    // 1500, which wraps to 60. Adding 1440 covers a negative remainder, as % keeps the sign.
    EXPECT_EQ(((std::stoi(start[1]) * 60 + std::stoi(start[2]) - offset) % 1440 + 1440) % 1440, 60);
    // The start line depends on the machine's zone; without it the rest compares with a fixed
    // list.
    calls.erase(calls.begin() + 11);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "connect", "folder \\", "new task", "logon 3", "run level 0",
                         "disallow start on batteries 0", "stop going on batteries 0", "start when available -1",
                         "instances 2", "time limit PT5M", "trigger 1", "action 0",
                         "path C:\\ひなたまど\\hinatamado.exe", "arguments /follow", "working C:\\ひなたまど\\",
                         "register hinatamado-follow-0123456789abcdef 6 3"}));
}

TEST(TaskServiceTest, AServiceThatKeepsNoTriggerIsToldApartAndLeftWithoutTheTask) {
    RecordingService service;
    // Must be set before registering, since the collections consult it when they are read.
    service.log.keepsTriggers = false;
    Status status = platform::win32::RegisterWithTaskService(&service, kRun);
    EXPECT_FALSE(status);
    // The deletion has to be the last call, so nothing registers the task again after it.
    EXPECT_EQ(service.log.calls.back(), "delete hinatamado-follow-0123456789abcdef");
}

}  // namespace
}  // namespace hinatamado::testing
