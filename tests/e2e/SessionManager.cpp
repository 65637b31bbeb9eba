// A session manager of the X Session Management Protocol for the end-to-end
// tests, in a few lines of libSM: it announces itself in the file given (the
// value for SESSION_MANAGER), waits for one client, asks it to save as at the
// end of a session (shutdown, interaction allowed) and, once the client has
// saved, prints "saved" and stays, never asking the client to end (a client
// whose session manager goes away ends at once).
//   e2e_session_manager FILE
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The libSM callbacks set client and saved, main sets asked. The callbacks run inside
// IceProcessMessages on main's own thread, so these need no lock.
SmsConn client = nullptr;
bool asked = false;
bool saved = false;

// Given both to libSM and to each listener. A True from a host-based check lets a client in even
// when it has no matching entry in an ICE authority file.
Bool AnyHost(char*) { return True; }

// Gives the client a fresh id, whatever earlier id it names, and remembers its connection, which
// is what main waits for before asking for a save. Returning 0 would tell libSM that the earlier
// id was refused, and the client would have to register again.
Status RegisterClient(SmsConn connection, SmPointer, char*) {
    char* id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id);
    free(id);
    client = connection;
    return 1;
}
// Granted at once: with one client there is nobody to take turns with, and the client waits for
// this answer before it shows a dialog.
void InteractRequest(SmsConn connection, SmPointer, int) { SmsInteract(connection); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// A manager with several clients holds phase 2 back until the others have finished phase 1. With
// one client it can follow the request directly.
void SaveYourselfPhase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }
// Counts only a report from the registered client that comes after main's request. Setting saved
// ends main's loop.
void SaveYourselfDone(SmsConn connection, SmPointer, Bool) {
    if (connection == client && asked) saved = true;
}
void CloseConnection(SmsConn, SmPointer, int count, char** reasons) { SmFreeReasons(count, reasons); }
// libSM hands the properties over to the callback, so each one is freed and then the array that
// held them. Nothing is kept, which is why GetProperties answers with none.
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
    free(properties);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
}
void GetProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

// Called when a client opens the session protocol on an accepted connection. A callback counts
// only if its bit is in the mask too, so a new one needs both lines. Returning 0 would turn the
// client away.
Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    // sigwait at the end needs these signals blocked. One that arrives earlier stays pending: the
    // loop runs on to its own end, and sigwait then returns at once.
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_session_manager FILE\n");
        return 2;
    }
    char error[256] = "";
    // Comes before listening, since it registers the session protocol with ICE; a connection
    // accepted without it would have no protocol to set up.
    if (!SmsInitialize(const_cast<char*>("hinatamado-tests"), const_cast<char*>("1"), NewClient, nullptr, AnyHost,
                       sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
    // The addresses of all listeners joined by commas, the form SESSION_MANAGER takes.
    char* ids = IceComposeNetworkIdList(count, listeners);
    FILE* out = std::fopen(argv[1], "w");
    // The listeners are open by now, so a client can connect as soon as it has the value. fclose
    // is checked because buffered text may fail only when it is flushed.
    if (!out || std::fprintf(out, "%s\n", ids) < 0 || std::fclose(out) != 0) return 1;
    free(ids);

    std::vector<IceConn> connections;
    while (!saved) {
        std::vector<pollfd> fds;
        // Listeners come first and connections after them, in the order of their own arrays. With
        // 2 listeners, fds[3] belongs to connections[1].
        for (int i = 0; i < count; ++i) fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn connection : connections) fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        // The 30 seconds hold for one wait, not for the whole run: any event starts them anew. A
        // timeout (0) and an error (-1) both end the program.
        if (poll(fds.data(), fds.size(), 30000) <= 0) {
            std::fprintf(stderr, "no client saved in time\n");
            return 1;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (i < static_cast<size_t>(count)) {
                IceAcceptStatus status;
                IceConn connection = IceAcceptConnection(listeners[i], &status);
                if (!connection) continue;
                // A new connection is still pending: its handshake is finished here, waiting for
                // the client's messages, and only an accepted one joins the list. It is added at
                // the end, so the indices of this round still fit.
                while (IceConnectionStatus(connection) == IceConnectPending)
                    if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) break;
                if (IceConnectionStatus(connection) == IceConnectAccepted) connections.push_back(connection);
            } else {
                IceConn connection = connections[i - count];
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
                    IceCloseConnection(connection);
                    connections.erase(connections.begin() + static_cast<long>(i - count));
                    // The erase moves later connections down by one, so the remaining entries of
                    // fds no longer match them. Whatever else was ready is reported again by the
                    // next poll.
                    break;
                }
            }
        }
        // Sent from the loop once RegisterClient has set client, and only once, as asked stays
        // true.
        if (client && !asked) {
            SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
            asked = true;
        }
    }
    std::printf("saved\n");
    // Output to a pipe is held in a buffer; without the flush a waiting test would not see the
    // word while sigwait blocks.
    std::fflush(stdout);
    // Until the test ends it; its sockets in /tmp/.ICE-unix go with it.
    int signal = 0;
    sigwait(&ending, &signal);
    IceFreeListenObjs(count, listeners);
    return 0;
}
