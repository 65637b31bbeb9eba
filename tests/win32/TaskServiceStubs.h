/*
 * Lets a test stand in for the Task Scheduler's COM interfaces without writing out the many
 * methods it does not care about. StubObject carries the part they share, IUnknown and IDispatch,
 * and the classes after it fill in one interface each, so that no method stays pure virtual and a
 * fake can be created after overriding only a few. A call goes through the interface's vtable to
 * the fake's override if there is one; otherwise it ends in E_NOTIMPL with its out parameter
 * untouched. An object starts with one reference, which belongs to whoever made it, and the
 * Release that takes the count to zero deletes it.
 */
#pragma once
// Task Scheduler 2.0 objects that answer every call with E_NOTIMPL, counted
// and asked for their interfaces as COM objects are; a test's fake derives
// from them and answers the calls it is about.
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

namespace hinatamado::testing {

// Interface has to derive from IDispatch, because the four IDispatch methods are marked override
// here. It is the only base, so the object has one address whether it is seen as IUnknown,
// IDispatch or Interface, and QueryInterface relies on that.
template <class Interface>
class StubObject : public Interface {
public:
    // COM interfaces declare no virtual destructor, so this one is what lets the delete in Release
    // run the destructor of the derived fake and release what it holds. It comes after the
    // interface's own methods in the vtable and leaves their slots where callers expect them.
    virtual ~StubObject() = default;
    // Success gives the caller a reference of its own, to be released separately from the pointer
    // it asked through. The same object answers for all the ids it accepts, so asking back and
    // forth keeps the identity COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // IUnknown and IDispatch are accepted here for all stubs, so an override of Answers needs
        // to name only the ids of the task interfaces.
        if (id == IID_IUnknown || id == IID_IDispatch || Answers(id)) {
            *object = this;
            // Counted before the pointer is used by the caller: an object fresh from new goes from
            // 1 to 2, and survives until both holders have let go.
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        // COM asks for a null out pointer along with this code, so a caller that looks only at the
        // pointer also sees the refusal.
        return E_NOINTERFACE;
    }
    // The count is a plain integer without interlocked access, so an object must be used from one
    // thread at a time.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // An object on the stack can be passed to code under test as well: its first reference is
    // never given up, so balanced calls take the count from 1 to 2 and back to 1, and the delete
    // is not reached.
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because references_ no longer exists once the object
        // has deleted itself, and the return value is still needed.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // The IDispatch methods serve late binding by name. With all four refusing, the stubs can be
    // driven only through their vtables, as C++ callers do.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

protected:
    // Accepts just the interface the stub was instantiated with. An interface that has another
    // task interface between itself and IDispatch needs an override naming that one too, as
    // StubExecAction does.
    virtual bool Answers(REFIID id) const { return id == __uuidof(Interface); }

private:
    // Starts at 1, not 0, so the result of new can be handed straight to a caller as its
    // reference; an extra AddRef there would leak the object.
    ULONG references_ = 1;
};

// The entry point, from which folders and new definitions are obtained. A fake for registering a
// task has to answer at least Connect, GetFolder and NewTask, or the sequence stops at the first
// of them.
class StubTaskService : public StubObject<ITaskService> {
public:
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD, ITaskDefinition **) override { return E_NOTIMPL; }
    // The four VARIANTs are server, user, domain and password. They come by value, so the caller
    // keeps ownership of what they contain.
    HRESULT STDMETHODCALLTYPE Connect(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD *) override { return E_NOTIMPL; }
};

class StubTaskFolder : public StubObject<ITaskFolder> {
public:
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR, VARIANT, ITaskFolder **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTask(BSTR, IRegisteredTask **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTasks(LONG, IRegisteredTaskCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR, LONG) override { return E_NOTIMPL; }
    // Takes the task as XML text, while RegisterTaskDefinition takes the definition object; a fake
    // must override the one its code under test calls.
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR, BSTR, LONG, VARIANT, VARIANT, TASK_LOGON_TYPE, VARIANT, IRegisteredTask **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR, ITaskDefinition *, LONG, VARIANT, VARIANT, TASK_LOGON_TYPE, VARIANT, IRegisteredTask **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }
};

// A definition is a set of part objects reached through getters. A fake that should remember what
// was configured has to hand out the same part on each call, since callers change the part in
// place and need not put it back.
class StubTaskDefinition : public StubObject<ITaskDefinition> {
public:
    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Data(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Data(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
};

// Tells under which account, logon type and run level a task runs. A fake that leaves a setter
// alone makes it fail, which shows up in code that checks the result.
class StubPrincipal : public StubObject<IPrincipal> {
public:
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DisplayName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_UserId(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LogonType(TASK_LOGON_TYPE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LogonType(TASK_LOGON_TYPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GroupId(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GroupId(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RunLevel(TASK_RUNLEVEL_TYPE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RunLevel(TASK_RUNLEVEL_TYPE) override { return E_NOTIMPL; }
};

// Flags here are VARIANT_BOOL, where true is -1 and not 1; a fake that records or compares them
// has to expect that value.
class StubTaskSettings : public StubObject<ITaskSettings> {
public:
    HRESULT STDMETHODCALLTYPE get_AllowDemandStart(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AllowDemandStart(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RestartInterval(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RestartInterval(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RestartCount(INT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RestartCount(INT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MultipleInstances(TASK_INSTANCES_POLICY *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MultipleInstances(TASK_INSTANCES_POLICY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StopIfGoingOnBatteries(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StopIfGoingOnBatteries(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DisallowStartIfOnBatteries(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DisallowStartIfOnBatteries(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowHardTerminate(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AllowHardTerminate(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StartWhenAvailable(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StartWhenAvailable(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfNetworkAvailable(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfNetworkAvailable(VARIANT_BOOL) override { return E_NOTIMPL; }
    // Durations such as this one travel as ISO 8601 text, not as numbers: five minutes is PT5M.
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DeleteExpiredTaskAfter(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DeleteExpiredTaskAfter(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Priority(INT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Priority(INT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Compatibility(TASK_COMPATIBILITY *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Compatibility(TASK_COMPATIBILITY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Hidden(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Hidden(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IdleSettings(IIdleSettings **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IdleSettings(IIdleSettings *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfIdle(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfIdle(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WakeToRun(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WakeToRun(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NetworkSettings(INetworkSettings **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NetworkSettings(INetworkSettings *) override { return E_NOTIMPL; }
};

// Create both makes a trigger and adds it to the collection, so there is no separate add method to
// fake.
class StubTriggerCollection : public StubObject<ITriggerCollection> {
public:
    HRESULT STDMETHODCALLTYPE get_Count(LONG *) override { return E_NOTIMPL; }
    // Task Scheduler collections count from 1, so a fake with one item answers index 1 and refuses
    // 0.
    HRESULT STDMETHODCALLTYPE get_Item(LONG, ITrigger **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2, ITrigger **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
};

// Answers for ITrigger but not for a derived interface such as ITimeTrigger, which gets
// E_NOINTERFACE. Code under test can therefore set only what ITrigger itself offers, the start
// boundary among it.
class StubTrigger : public StubObject<ITrigger> {
public:
    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2 *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Repetition(IRepetitionPattern **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Repetition(IRepetitionPattern *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR) override { return E_NOTIMPL; }
    // Boundaries are text in the form YYYY-MM-DDTHH:MM:SS, optionally followed by an offset from
    // UTC.
    HRESULT STDMETHODCALLTYPE get_StartBoundary(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StartBoundary(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_EndBoundary(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndBoundary(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
};

// Create returns the general IAction; the caller has to query it for IExecAction before it can set
// a program, so the item a fake returns must answer to both.
class StubActionCollection : public StubObject<IActionCollection> {
public:
    HRESULT STDMETHODCALLTYPE get_Count(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Item(LONG, IAction **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE, IAction **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Context(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Context(BSTR) override { return E_NOTIMPL; }
};

// IExecAction extends IAction, so the id and type methods belong to the base interface and the
// path, arguments and folder to the derived one. All of them sit in one vtable.
class StubExecAction : public StubObject<IExecAction> {
public:
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Path(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Arguments(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WorkingDirectory(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR) override { return E_NOTIMPL; }

protected:
    // This replaces the inherited test and does not add to it, so IExecAction has to be named
    // again. Without IAction here, a query for the base interface would fail although the object
    // implements it.
    bool Answers(REFIID id) const override { return id == IID_IAction || id == IID_IExecAction; }
};

// What registration returns. Reading get_Definition back from it shows what the service really
// kept, which can differ from what was handed in.
class StubRegisteredTask : public StubObject<IRegisteredTask> {
public:
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Run(VARIANT, IRunningTask **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT, LONG, LONG, BSTR, IRunningTask **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG, IRunningTaskCollection **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop(LONG) override { return E_NOTIMPL; }
    // The only method here with an in-and-out count: the DWORD carries the number of times wanted
    // and found, and the last parameter receives an array the callee allocates.
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, DWORD *, LPSYSTEMTIME *) override { return E_NOTIMPL; }
};

}  // namespace hinatamado::testing
