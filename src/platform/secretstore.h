#pragma once
// The desktop's secret store, through which passwords are kept: never in the preferences file,
// a log or a title. There is no plain-text fallback: a store that cannot be reached keeps
// nothing and gives back nothing.
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace varo {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Keeps secret under key; an empty secret removes the key. Returns false when the store
    // refused.
    virtual bool write(const QString& key, const QString& secret) = 0;
    // The secret kept under key, or nothing when there is none or the store refused.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool remove(const QString& key) = 0;
    // Why the store last refused, in words a user can act on ("No keychain service available");
    // empty when it has not refused or gives no reason.
    virtual QString errorText() const { return {}; }

    // The store the program uses: the desktop's (QtKeychain) unless replaced.
    static SecretStore& instance();
    // Replaces the program's store (the tests put an in-memory store in place); returns the old.
    static std::unique_ptr<SecretStore> replace(std::unique_ptr<SecretStore> store);
};

// A store that keeps its secrets in memory for the life of the object.
std::unique_ptr<SecretStore> makeMemorySecretStore();
// The desktop's secret store, under the service name "VaroMySQL". Each call waits for the store's
// answer (the window keeps painting, user input waits) for at most timeout, and counts as
// refused when none came; the desktop may ask the user to unlock the store meanwhile.
std::unique_ptr<SecretStore> makeKeychainSecretStore(
    std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace varo
