/*
 * Schedules one future run of the program with "/follow" through the Windows Task Scheduler, and
 * keeps the follow and draw states as strings in the preferences. A run goes to the 2.0 service
 * first; when that service cannot be created, refuses the task or does not keep it as given, the
 * same run goes to the 1.0 scheduler as a work item. Both routes use one task name derived from
 * the program's folder, which is how a later schedule replaces an earlier one and a cancel finds
 * it in either place. Moments travel as UTC seconds and turn into local time only where a
 * scheduler or a caller needs it.
 */
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/NativeFacilities.h"
#include "platform/win32/Com.h"
#include "platform/win32/ComReference.h"
#include "platform/win32/TaskService.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros would rewrite the
// constants declared there.
#include <windows.h>
#include <mstask.h>
#include <objidl.h>
#include <oleauto.h>
#include <taskschd.h>

namespace hinatamado::platform::win32 {
namespace {

// The program's own registry key, beside its preview preference.
constexpr const char* kStateApplication = "Tavric";
constexpr const char* kStateSection = "QOVA";
// The follow state and the draw state are separate values in the same section, so writing one
// leaves the other as it was.
constexpr const char* kStateValue = "Follow";
constexpr const char* kDrawValue = "Draw";

// FILETIME counts from 1601 and Unix time from 1970; this is the distance between them,
// 11644473600 seconds times 10,000,000.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;  // 100 ns units

template <class Interface>
using Ref = ComReference<Interface>;

// Owns one BSTR, the length-prefixed string that COM automation calls take, and frees it at the
// end of its scope. A temporary Text in a call lives until the whole expression ends, so the
// callee can read it throughout. Copying is deleted because two owners would free the same string.
class Text {
public:
    explicit Text(const std::wstring& text) : value_(SysAllocString(text.c_str())) {}
    Text() = default;
    ~Text() { SysFreeString(value_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator BSTR() const { return value_; }
    // For calls that hand back a new BSTR. Use it on a Text that holds nothing yet: the pointer is
    // overwritten, not freed first.
    BSTR* out() { return &value_; }
    // A null BSTR counts as the empty string, and the length comes from the string's own prefix
    // rather than from a search for a terminator.
    std::wstring wide() const { return value_ ? std::wstring(value_, SysStringLen(value_)) : std::wstring(); }

private:
    BSTR value_ = nullptr;
};

// Second 0 gives exactly the epoch constant and second 1 gives 10,000,000 more; the union then
// splits the 64-bit count into the two halves a FILETIME has.
FILETIME FileTimeOf(int64_t utcSeconds) {
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<ULONGLONG>(utcSeconds * 10000000LL + kUnixEpochInFileTime);
    return {value.LowPart, value.HighPart};
}

// The null zone means the system's own, and daylight saving is applied by the date being
// converted, not by today's. `exact`, when given, also receives the seconds, which the returned
// LocalTime does not carry.
LocalTime LocalTimeOf(int64_t utcSeconds, SYSTEMTIME* exact = nullptr) {
    FILETIME file = FileTimeOf(utcSeconds);
    SYSTEMTIME utc {}, local {};
    FileTimeToSystemTime(&file, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    // The weekday as the calendar has it, whatever the conversion left there.
    FILETIME localFile;
    // SystemTimeToFileTime ignores the weekday and FileTimeToSystemTime works it out from the
    // date, so the round trip corrects that one field.
    if (SystemTimeToFileTime(&local, &localFile)) FileTimeToSystemTime(&localFile, &local);
    if (exact) *exact = local;
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wDayOfWeek};
}

// One task per executable folder, so two copies of the program keep their
// own timed runs; a plain name, since Task Scheduler 1.0 makes a file of it.
std::wstring TaskName(const std::string& folder) {
    return PathObjectName(L"hinatamado-follow-", Wide(folder));
}

// Task Scheduler 2.0: a time trigger with the local offset of its moment,
// so it names one instant whatever the clock does in between.
std::wstring StartBoundary(int64_t utcSeconds) {
    SYSTEMTIME local {};
    LocalTimeOf(utcSeconds, &local);
    FILETIME localFile;
    SystemTimeToFileTime(&local, &localFile);
    ULARGE_INTEGER value {{localFile.dwLowDateTime, localFile.dwHighDateTime}};
    // The local reading is encoded as if it were UTC, so its distance from the real UTC is the
    // zone's offset. Both sides are cut to whole minutes before subtracting. For second 1700000000
    // in a zone one hour ahead: 1700003600 / 60 = 28333393, less 28333333, gives 60.
    int64_t offsetMinutes =
        (static_cast<int64_t>(value.QuadPart) - kUnixEpochInFileTime) / 10000000LL / 60 - utcSeconds / 60;
    wchar_t text[40];
    // The sign is written on its own and the hours and minutes come from the magnitude; dividing a
    // negative offset would put a minus on both parts. An offset of -210 becomes -03:30.
    std::swprintf(text, 40, L"%04u-%02u-%02uT%02u:%02u:%02u%c%02d:%02d", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond, offsetMinutes < 0 ? L'-' : L'+',
                  static_cast<int>((offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) / 60),
                  static_cast<int>((offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) % 60));
    return text;
}

Status Failed(const char* what, HRESULT result) { return ComFailure(what, result); }

// The service takes other calls only after Connect, and four empty VARIANTs mean the local
// computer with the current user's token. The backslash names the root folder, where tasks are
// both registered and deleted.
Status ConnectedRoot(ITaskService* service, Ref<ITaskFolder>& root) {
    VARIANT none;
    VariantInit(&none);
    if (HRESULT r = service->Connect(none, none, none, none); FAILED(r)) return Failed("ITaskService::Connect", r);
    if (HRESULT r = service->GetFolder(Text(L"\\"), root.Out()); FAILED(r)) return Failed("ITaskService::GetFolder", r);
    return Status::Ok();
}

// Whether the registered task holds the trigger and the program it was
// given: some schedulers take a registration and keep neither.
bool KeptAsGiven(IRegisteredTask* task, const std::wstring& boundary, const ScheduledRun& run) {
    Ref<ITaskDefinition> definition;
    Ref<ITriggerCollection> triggers;
    Ref<ITrigger> trigger;
    Ref<IActionCollection> actions;
    Ref<IAction> action;
    Ref<IExecAction> exec;
    LONG triggerCount = 0, actionCount = 0;
    Text start, path;
    // The chain stops at the first failure, so each pointer is used only after the call that
    // filled it succeeded. These collections count from 1, not 0. The boundary is compared as
    // text: the same moment spelled differently counts as not kept.
    return SUCCEEDED(task->get_Definition(definition.Out())) &&
           SUCCEEDED(definition->get_Triggers(triggers.Out())) && SUCCEEDED(triggers->get_Count(&triggerCount)) &&
           triggerCount == 1 && SUCCEEDED(triggers->get_Item(1, trigger.Out())) &&
           SUCCEEDED(trigger->get_StartBoundary(start.out())) && start.wide() == boundary &&
           SUCCEEDED(definition->get_Actions(actions.Out())) && SUCCEEDED(actions->get_Count(&actionCount)) &&
           actionCount == 1 && SUCCEEDED(actions->get_Item(1, action.Out())) &&
           SUCCEEDED(action->QueryInterface(IID_IExecAction, exec.OutVoid())) &&
           SUCCEEDED(exec->get_Path(path.out())) && path.wide() == run.program;
}

}  // namespace

// The definition is built in memory and nothing is stored before RegisterTaskDefinition, so a
// failure up to there leaves nothing to undo.
Status RegisterWithTaskService(ITaskService* service, const ScheduledRun& run) {
    Ref<ITaskFolder> root;
    if (Status connected = ConnectedRoot(service, root); !connected) return connected;
    Ref<ITaskDefinition> definition;
    if (HRESULT r = service->NewTask(0, definition.Out()); FAILED(r)) return Failed("ITaskService::NewTask", r);

    Ref<IPrincipal> principal;
    Ref<ITaskSettings> settings;
    Ref<ITriggerCollection> triggers;
    Ref<ITrigger> trigger;
    Ref<IActionCollection> actions;
    Ref<IAction> action;
    Ref<IExecAction> exec;
    // Worked out once, because the same text is set on the trigger and later compared with what
    // the service hands back.
    const std::wstring boundary = StartBoundary(run.at);
    // The user's own session, without elevation; on battery too; a run the
    // computer slept through comes when it wakes; never two at once.
    HRESULT r = definition->get_Principal(principal.Out());
    // From here each call runs only if the ones before it succeeded: r keeps the first failure,
    // and no call goes through a pointer that was not filled.
    if (SUCCEEDED(r)) r = principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN);
    if (SUCCEEDED(r)) r = principal->put_RunLevel(TASK_RUNLEVEL_LUA);
    if (SUCCEEDED(r)) r = definition->get_Settings(settings.Out());
    if (SUCCEEDED(r)) r = settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE);
    if (SUCCEEDED(r)) r = settings->put_StopIfGoingOnBatteries(VARIANT_FALSE);
    if (SUCCEEDED(r)) r = settings->put_StartWhenAvailable(VARIANT_TRUE);
    if (SUCCEEDED(r)) r = settings->put_MultipleInstances(TASK_INSTANCES_IGNORE_NEW);
    // An ISO 8601 duration: the scheduler stops a run that is still going after five minutes. The
    // 1.0 route sets the same limit in milliseconds.
    if (SUCCEEDED(r)) r = settings->put_ExecutionTimeLimit(Text(L"PT5M"));
    if (SUCCEEDED(r)) r = definition->get_Triggers(triggers.Out());
    if (SUCCEEDED(r)) r = triggers->Create(TASK_TRIGGER_TIME, trigger.Out());
    if (SUCCEEDED(r)) r = trigger->put_StartBoundary(Text(boundary));
    if (SUCCEEDED(r)) r = definition->get_Actions(actions.Out());
    if (SUCCEEDED(r)) r = actions->Create(TASK_ACTION_EXEC, action.Out());
    // The collection hands out the general action; the path, arguments and working folder are set
    // through the exec interface.
    if (SUCCEEDED(r)) r = action->QueryInterface(IID_IExecAction, exec.OutVoid());
    if (SUCCEEDED(r)) r = exec->put_Path(Text(run.program));
    if (SUCCEEDED(r)) r = exec->put_Arguments(Text(L"/follow"));
    if (SUCCEEDED(r)) r = exec->put_WorkingDirectory(Text(run.folder));
    if (FAILED(r)) return Failed("the task definition", r);

    VARIANT none;
    VariantInit(&none);
    Ref<IRegisteredTask> registered;
    // An existing task of this name is replaced, so scheduling again moves the one run instead of
    // adding a second. User and password stay empty because the interactive token needs no stored
    // credentials.
    r = root->RegisterTaskDefinition(Text(run.name), definition.Get(), TASK_CREATE_OR_UPDATE, none, none,
                                     TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Out());
    if (FAILED(r)) return Failed("ITaskFolder::RegisterTaskDefinition", r);
    // A successful registration is not taken at its word. A task that lost its trigger or program
    // is deleted before the failure is returned, so it does not stay beside the run that
    // ScheduleFollow then gives to the 1.0 scheduler.
    if (!KeptAsGiven(registered.Get(), boundary, run)) {
        root->DeleteTask(Text(run.name), 0);
        return Status::Failure("Task Scheduler 2.0 did not keep the time trigger");
    }
    return Status::Ok();
}

namespace {

// Reports nothing: without the service, the connection or a task of this name, there is simply
// nothing deleted.
void DeleteFromTaskService(const std::wstring& name) {
    Ref<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.OutVoid())))
        return;
    Ref<ITaskFolder> root;
    if (ConnectedRoot(service.Get(), root)) root->DeleteTask(Text(name), 0);
}

// Task Scheduler 1.0: a work item with one ONCE trigger in local time, to
// the minute; saved as the scheduler's job file.
Status RegisterWithTaskScheduler(const ScheduledRun& run) {
    Ref<ITaskScheduler> scheduler;
    if (HRESULT r = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                     scheduler.OutVoid());
        FAILED(r))
        return Failed("the Task Scheduler", r);
    // NewWorkItem refuses a name that is already taken, so the earlier run goes first. The result
    // is ignored because there may be none.
    scheduler->Delete(run.name.c_str());
    Ref<ITask> task;
    // The new item exists only in this object until IPersistFile::Save below, so a failure on the
    // way leaves no job file of it.
    HRESULT r = scheduler->NewWorkItem(run.name.c_str(), CLSID_CTask, IID_ITask,
                                       reinterpret_cast<IUnknown**>(task.Out()));
    if (FAILED(r)) return Failed("ITaskScheduler::NewWorkItem", r);
    if (SUCCEEDED(r)) r = task->SetApplicationName(run.program.c_str());
    if (SUCCEEDED(r)) r = task->SetParameters(L"/follow");
    if (SUCCEEDED(r)) r = task->SetWorkingDirectory(run.folder.c_str());
    if (SUCCEEDED(r)) r = task->SetFlags(TASK_FLAG_RUN_ONLY_IF_LOGGED_ON);
    if (SUCCEEDED(r)) r = task->SetMaxRunTime(5 * 60 * 1000);
    if (FAILED(r)) return Failed("the work item", r);
    // As the user who is logged on, with no password: only while logged on.
    wchar_t user[257] = {};
    DWORD userLength = 257;
    // The null password is accepted for a user account because TASK_FLAG_RUN_ONLY_IF_LOGGED_ON is
    // set above; the two belong together.
    if (GetUserNameW(user, &userLength)) task->SetAccountInformation(user, nullptr);

    // Not before the moment: up to the next whole minute.
    const LocalTime local = LocalTimeOf((run.at + 59) / 60 * 60);
    WORD index = 0;
    Ref<ITaskTrigger> trigger;
    if (HRESULT t = task->CreateTrigger(&index, trigger.Out()); FAILED(t)) return Failed("ITask::CreateTrigger", t);
    // The trigger has no field for seconds, hence the rounding up: 1000 becomes 1059 / 60 * 60 =
    // 1020, while 960, already a whole minute, stays 960.
    TASK_TRIGGER once {};
    // The scheduler requires the structure's size to be filled in. The fields left at zero mean no
    // end date and no repetition.
    once.cbTriggerSize = sizeof once;
    once.wBeginYear = static_cast<WORD>(local.year);
    once.wBeginMonth = static_cast<WORD>(local.month);
    once.wBeginDay = static_cast<WORD>(local.day);
    once.wStartHour = static_cast<WORD>(local.hour);
    once.wStartMinute = static_cast<WORD>(local.minute);
    once.TriggerType = TASK_TIME_TRIGGER_ONCE;
    if (HRESULT t = trigger->SetTrigger(&once); FAILED(t)) return Failed("ITaskTrigger::SetTrigger", t);

    Ref<IPersistFile> file;
    if (HRESULT f = task->QueryInterface(IID_IPersistFile, file.OutVoid()); FAILED(f))
        return Failed("the work item's file", f);
    // A null name saves the item to the file it already belongs to; this step is what hands the
    // job to the scheduler.
    if (HRESULT f = file->Save(nullptr, TRUE); FAILED(f)) return Failed("IPersistFile::Save", f);
    return Status::Ok();
}

// Keeps no record of what is scheduled. The task's name is derived from the folder at each call,
// so a cancel must be given the folder the run was scheduled with.
class TaskSchedulerTimedRuns final : public TimedRuns {
public:
    // The reverse of FileTimeOf; the division drops the fraction of a second.
    int64_t UtcNow() override {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER value {{now.dwLowDateTime, now.dwHighDateTime}};
        return (static_cast<int64_t>(value.QuadPart) - kUnixEpochInFileTime) / 10000000LL;
    }

    LocalTime LocalTimeAt(int64_t utcSeconds) override { return LocalTimeOf(utcSeconds); }

    // 2.0 where it keeps the trigger (Windows), 1.0 where it does not (Wine).
    Status ScheduleFollow(const std::string& program, const std::string& folder, int64_t utcSeconds) override {
        // COM has to be ready on this thread before the CoCreateInstance calls below.
        EnsureComApartment();
        const ScheduledRun run{TaskName(folder), Wide(program), Wide(folder), utcSeconds};
        Ref<ITaskService> service;
        // Starts as a failure, so a system where the 2.0 class cannot be created goes on to the
        // 1.0 scheduler by the same path as a refused task.
        Status status = Status::Failure("no Task Scheduler 2.0");
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                       service.OutVoid())))
            status = RegisterWithTaskService(service.Get(), run);
        if (status) {
            // An earlier call may have fallen back to 1.0; its job would start the program a
            // second time beside the new task.
            DeleteFromTaskScheduler(run.name);
            return status;
        }
        Status older = RegisterWithTaskScheduler(run);
        // Both reasons go into the message, since either scheduler alone would have been enough.
        if (!older) return Status::Failure("the next timed change is not scheduled: " + status.message() + "; " +
                                           older.message());
        return older;
    }

    // Clears both schedulers, because nothing records which one took the run. The program's path
    // goes unused: the name depends on the folder alone.
    void CancelFollow(const std::string&, const std::string& folder) override {
        EnsureComApartment();
        const std::wstring name = TaskName(folder);
        DeleteFromTaskService(name);
        DeleteFromTaskScheduler(name);
    }

    std::string ReadFollowState() override { return ReadState(kStateValue); }
    Status WriteFollowState(const std::string& state) override {
        return preferences_->SaveSetting(kStateApplication, kStateSection, kStateValue, state);
    }
    std::string ReadDrawState() override { return ReadState(kDrawValue); }
    Status WriteDrawState(const std::string& state) override {
        return preferences_->SaveSetting(kStateApplication, kStateSection, kDrawValue, state);
    }

private:
    std::string ReadState(const char* value) {
        // A value larger than any state is damaged, and is not read: in
        // UTF-16 a state takes at most two bytes for each of its UTF-8 ones.
        const std::wstring key = L"Software\\" + Wide(kStateApplication) + L"\\" + Wide(kStateSection);
        DWORD size = 0;
        // With no buffer, RegGetValueW only reports the size in bytes, terminator included, hence
        // the added wchar_t. Were the limit 100, 202 bytes would pass and 204 would not. If the
        // query fails, the ordinary read below decides.
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), Wide(value).c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                         &size) == ERROR_SUCCESS &&
            size > 2 * kMostFollowStateBytes + sizeof(wchar_t))
            return {};
        std::string state = preferences_->GetSetting(kStateApplication, kStateSection, value, "");
        // Measured again as UTF-8, because the first check lets some longer texts through: under a
        // limit of 100, a hundred characters of two UTF-16 bytes each pass as 200 bytes, but at
        // three UTF-8 bytes each they make 300.
        return state.size() > kMostFollowStateBytes ? std::string() : state;
    }
    // The 1.0 counterpart of DeleteFromTaskService, just as quiet when there is nothing to delete.
    static void DeleteFromTaskScheduler(const std::wstring& name) {
        Ref<ITaskScheduler> scheduler;
        if (SUCCEEDED(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                       scheduler.OutVoid())))
            scheduler->Delete(name.c_str());
    }

    std::unique_ptr<Preferences> preferences_ = CreateNativePreferences();
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<TimedRuns> CreateNativeTimedRuns() { return std::make_unique<win32::TaskSchedulerTimedRuns>(); }
}  // namespace hinatamado::platform
