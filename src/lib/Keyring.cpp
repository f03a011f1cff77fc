#include "lib/Keyring.h"

// Only libsecret's declarations come from its headers: the library itself
// (with GIO and the libraries beneath it) is loaded when the keyring is
// first used, not at every start of the program, most of which never ask
// the keyring anything.  The package depends on it by name
// (cmake/Package.cmake), since dpkg-shlibdeps no longer sees it.
#include <libsecret/secret.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

const char *const kKeyringMark = "{quillet-keyring}";

bool IsKeyringMark(const std::string &value) { return value == kKeyringMark; }

// The label is for display only; entries are found by the attributes of AttributesOf.
std::string KeyringLabel(const TKeyringEntry &entry) {
    return "Quillet: " + entry.UserName + "@" + entry.Host + ":" + entry.Port;
}

namespace {

// Every call of libsecret, GIO, GObject and GLib this file makes, each
// found in libsecret's library or the ones it loads.
#define QUILLET_SECRET_CALLS(X)                                                                                     \
    X(g_object_unref) X(g_error_free) X(g_list_free_full) X(g_hash_table_unref) X(g_cancellable_new)               \
    X(g_cancellable_cancel) X(g_cancellable_is_cancelled) X(g_bus_get_sync) X(g_dbus_connection_set_exit_on_close) \
    X(g_dbus_error_is_remote_error) X(g_dbus_error_strip_remote_error) X(g_dbus_error_quark) X(g_io_error_quark)   \
    X(secret_error_get_quark) X(secret_service_get_sync) X(secret_attributes_build) X(secret_service_search_sync)   \
    X(secret_collection_for_alias_sync) X(secret_collection_get_locked) X(secret_value_new) X(secret_value_unref)   \
    X(secret_value_get) X(secret_item_create_sync) X(secret_item_get_locked) X(secret_item_get_modified)           \
    X(secret_item_get_secret) X(secret_item_delete_sync)

struct TSecretLibrary {
#define QUILLET_SECRET_POINTER(name) decltype(&::name) name = nullptr;
    QUILLET_SECRET_CALLS(QUILLET_SECRET_POINTER)
#undef QUILLET_SECRET_POINTER
    // Why the library could not be used; empty once every call was found.
    std::string Why;
};

TSecretLibrary LoadSecretLibrary() {
    TSecretLibrary library;
    // Never unloaded: GLib's types, once registered, stay for the process.
    void *handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        library.Why = std::string("libsecret could not be loaded (") + (why ? why : "libsecret-1.so.0") + ").";
        return library;
    }
#define QUILLET_SECRET_FIND(name)                                                    \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));       \
    if (!library.name && library.Why.empty())                                       \
        library.Why = "libsecret could not be loaded (it has no " #name ").";
    QUILLET_SECRET_CALLS(QUILLET_SECRET_FIND)
#undef QUILLET_SECRET_FIND
    return library;
}

// Loaded once, by the first call that needs it (on any thread).
const TSecretLibrary &Secret() {
    static const TSecretLibrary library = LoadSecretLibrary();
    return library;
}

// The schema's name is stored with each entry (password managers show it)
// but not matched, so that an entry made by hand with secret-tool and the
// same attributes is found as well.
const SecretSchema kSchema = {
    "io.github.quillet.Quillet",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"program", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"port", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

struct TUnref {
    void operator()(gpointer object) const { Secret().g_object_unref(object); }
};
template <class T>
using TRef = std::unique_ptr<T, TUnref>;

struct TFreeError {
    void operator()(GError *error) const { Secret().g_error_free(error); }
};
using TError = std::unique_ptr<GError, TFreeError>;

struct TFreeItems {
    void operator()(GList *items) const { Secret().g_list_free_full(items, Secret().g_object_unref); }
};
using TItems = std::unique_ptr<GList, TFreeItems>;

struct TFreeTable {
    void operator()(GHashTable *table) const { Secret().g_hash_table_unref(table); }
};
using TAttributes = std::unique_ptr<GHashTable, TFreeTable>;

struct TFreeValue {
    void operator()(SecretValue *value) const { Secret().secret_value_unref(value); }
};
using TValue = std::unique_ptr<SecretValue, TFreeValue>;

// Cancels the call's D-Bus traffic when the service has not answered in
// time: libsecret's synchronous calls would otherwise wait for D-Bus's own
// 25 seconds on a service that hangs.
class TDeadline {
public:
    TDeadline() : Cancellable(Secret().g_cancellable_new()), Watch([this] { Run(); }) {}
    ~TDeadline() {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Finished = true;
        }
        Wake.notify_one();
        Watch.join();
        Secret().g_object_unref(Cancellable);
    }
    TDeadline(const TDeadline &) = delete;
    TDeadline &operator=(const TDeadline &) = delete;

    GCancellable *Token() const { return Cancellable; }
    bool Expired() const { return Secret().g_cancellable_is_cancelled(Cancellable); }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(Mutex);
        if (!Wake.wait_for(lock, std::chrono::seconds(kKeyringTimeoutSeconds), [this] { return Finished; }))
            Secret().g_cancellable_cancel(Cancellable);
    }

    GCancellable *Cancellable;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Finished = false;
    std::thread Watch;  // last: starts once the rest is made
};

TKeyringAnswer Answer(TKeyringStatus status, const std::string &reason) {
    TKeyringAnswer answer;
    answer.Status = status;
    answer.Reason = reason;
    return answer;
}

std::string MessageOf(GError *error) {
    if (Secret().g_dbus_error_is_remote_error(error))
        Secret().g_dbus_error_strip_remote_error(error);
    return error->message ? error->message : "";
}

// A failed call in words.
TKeyringAnswer Failure(const TDeadline &deadline, GError *error) {
    if (deadline.Expired())
        return Answer(TKeyringStatus::NoService, "the Secret Service did not answer within " +
                                                     std::to_string(kKeyringTimeoutSeconds) + " seconds.");
    if (error->domain == Secret().secret_error_get_quark() && error->code == SECRET_ERROR_IS_LOCKED)
        return Answer(TKeyringStatus::Locked, "the keyring is locked.");
    const std::string message = MessageOf(error);
    if (error->domain == Secret().g_dbus_error_quark()) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
            return Answer(TKeyringStatus::NoService, "no Secret Service on the session bus (" + message + ").");
        default:
            break;
        }
    }
    if (error->domain == Secret().g_io_error_quark() && error->code == G_IO_ERROR_CLOSED)
        return Answer(TKeyringStatus::NoService, "the session bus has gone (" + message + ").");
    return Answer(TKeyringStatus::Refused, "the Secret Service refused (" + message + ").");
}

// The Secret Service on the session bus, or why there is none.  The bus is
// the process's shared connection; Quillet outlives it when it goes (GLib
// would end the program then).
TRef<SecretService> ServiceFor(const TDeadline &deadline, TKeyringAnswer &failed) {
    GError *raw = nullptr;
    TRef<GDBusConnection> bus(Secret().g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.Token(), &raw));
    TError error(raw);
    if (!bus) {
        failed = deadline.Expired() ? Failure(deadline, error.get())
                                    : Answer(TKeyringStatus::NoService,
                                             "no D-Bus session bus (" + MessageOf(error.get()) + ").");
        return nullptr;
    }
    Secret().g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    TRef<SecretService> service(Secret().secret_service_get_sync(SECRET_SERVICE_NONE, deadline.Token(), &raw));
    error.reset(raw);
    if (!service)
        failed = Failure(deadline, error.get());
    return service;
}

TAttributes AttributesOf(const TKeyringEntry &entry) {
    return TAttributes(Secret().secret_attributes_build(&kSchema, "program", "Quillet", "host", entry.Host.c_str(),
                                               "port", entry.Port.c_str(), "user", entry.UserName.c_str(),
                                               nullptr));
}

TKeyringAnswer NotFound(const TKeyringEntry &entry) {
    return Answer(TKeyringStatus::NotFound,
                  "no password for " + entry.UserName + "@" + entry.Host + ":" + entry.Port + " in the keyring.");
}

// Every entry that matches, locked ones included; with their secrets when
// asked.  Never unlocks anything: unlocking would ask the user.
bool Search(SecretService *service, const TDeadline &deadline, const TKeyringEntry &entry, bool withSecrets,
            TItems &items, TKeyringAnswer &failed) {
    const int flags = SECRET_SEARCH_ALL | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
    GError *raw = nullptr;
    items.reset(Secret().secret_service_search_sync(service, &kSchema, AttributesOf(entry).get(),
                                           SecretSearchFlags(flags), deadline.Token(), &raw));
    TError error(raw);
    if (error) {
        failed = Failure(deadline, error.get());
        return false;
    }
    return true;
}

// NoService, saying why, when libsecret cannot be used here.
bool Unavailable(TKeyringAnswer &answer) {
    if (Secret().Why.empty())
        return false;
    answer = Answer(TKeyringStatus::NoService, Secret().Why);
    return true;
}

}  // namespace

TKeyringAnswer KeyringStore(const TKeyringEntry &entry, const std::string &password) {
    TKeyringAnswer answer;
    if (Unavailable(answer))
        return answer;
    TDeadline deadline;
    TRef<SecretService> service = ServiceFor(deadline, answer);
    if (!service)
        return answer;

    GError *raw = nullptr;
    TRef<SecretCollection> keyring(Secret().secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.Token(), &raw));
    TError error(raw);
    if (error)
        return Failure(deadline, error.get());
    // Making one would ask the user for its password; and a service may
    // answer a store into a locked keyring with a prompt to unlock it.
    if (!keyring)
        return Answer(TKeyringStatus::Refused, "the Secret Service has no default keyring.");
    if (Secret().secret_collection_get_locked(keyring.get()))
        return Answer(TKeyringStatus::Locked, "the keyring is locked.");

    TValue value(Secret().secret_value_new(password.data(), gssize(password.size()), "text/plain"));
    TRef<SecretItem> item(Secret().secret_item_create_sync(keyring.get(), &kSchema, AttributesOf(entry).get(),
                                                  KeyringLabel(entry).c_str(), value.get(),
                                                  SECRET_ITEM_CREATE_REPLACE, deadline.Token(), &raw));
    error.reset(raw);
    if (!item)
        return error ? Failure(deadline, error.get())
                     : Answer(TKeyringStatus::Refused, "the Secret Service did not store the password.");
    answer.Status = TKeyringStatus::Ok;
    return answer;
}

TKeyringAnswer KeyringLookup(const TKeyringEntry &entry) {
    TKeyringAnswer answer;
    if (Unavailable(answer))
        return answer;
    TDeadline deadline;
    TRef<SecretService> service = ServiceFor(deadline, answer);
    if (!service)
        return answer;
    TItems items;
    if (!Search(service.get(), deadline, entry, true, items, answer))
        return answer;

    // Of several (one made by hand beside Quillet's), the newest counts.
    SecretItem *newest = nullptr;
    bool sawLocked = false;
    for (GList *node = items.get(); node; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        if (Secret().secret_item_get_locked(item))
            sawLocked = true;
        else if (!newest || Secret().secret_item_get_modified(item) > Secret().secret_item_get_modified(newest))
            newest = item;
    }
    if (newest) {
        TValue value(Secret().secret_item_get_secret(newest));
        if (!value)
            return Answer(TKeyringStatus::Refused, "the Secret Service did not give the password out.");
        gsize length = 0;
        const gchar *bytes = Secret().secret_value_get(value.get(), &length);
        answer.Status = TKeyringStatus::Ok;
        answer.Password.assign(bytes, length);
        return answer;
    }
    return sawLocked ? Answer(TKeyringStatus::Locked, "the keyring is locked.") : NotFound(entry);
}

TKeyringAnswer KeyringDelete(const TKeyringEntry &entry) {
    TKeyringAnswer answer;
    if (Unavailable(answer))
        return answer;
    TDeadline deadline;
    TRef<SecretService> service = ServiceFor(deadline, answer);
    if (!service)
        return answer;
    TItems items;
    if (!Search(service.get(), deadline, entry, false, items, answer))
        return answer;

    bool deleted = false;
    bool sawLocked = false;
    for (GList *node = items.get(); node; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        if (Secret().secret_item_get_locked(item)) {
            sawLocked = true;
            continue;
        }
        GError *raw = nullptr;
        const bool ok = Secret().secret_item_delete_sync(item, deadline.Token(), &raw);
        TError error(raw);
        if (!ok)
            return error ? Failure(deadline, error.get())
                         : Answer(TKeyringStatus::Refused, "the Secret Service did not delete the password.");
        deleted = true;
    }
    if (sawLocked)
        return Answer(TKeyringStatus::Locked, "the keyring is locked.");
    if (!deleted)
        return NotFound(entry);
    answer.Status = TKeyringStatus::Ok;
    return answer;
}
