/*
 * Keeps passwords in one of two interchangeable stores, a mutex-guarded map or the desktop's
 * keychain reached through QtKeychain. Each keychain call builds a job and hands it to run, which
 * turns the asynchronous job into a blocking call with a nested event loop and a time limit. The
 * outcome comes back as a plain value, from which the caller picks its return value and records
 * any refusal for errorText. One process-wide pointer holds the store in use; it is filled on
 * first use and can be swapped.
 */
#include "platform/secretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <map>
#include <mutex>

namespace varo {
namespace {

const QString serviceName = QStringLiteral("VaroMySQL");

class MemorySecretStore final : public SecretStore {
public:
    bool write(const QString& key, const QString& secret) override {
        std::lock_guard lock(mutex_);
        // An empty secret is never stored, so a later read gives nullopt and not an empty string.
        if (secret.isEmpty())
            secrets_.erase(key);
        else
            secrets_[key] = secret;
        return true;
    }
    std::optional<QString> read(const QString& key) override {
        std::lock_guard lock(mutex_);
        const auto it = secrets_.find(key);
        if (it == secrets_.end())
            return std::nullopt;
        return it->second;
    }
    bool remove(const QString& key) override {
        std::lock_guard lock(mutex_);
        secrets_.erase(key);
        return true;
    }

private:
    std::mutex mutex_;
    std::map<QString, QString> secrets_;
};

// QtKeychain gives only "Unknown error" when no secret service answers at all (no session bus,
// or nothing on it that keeps secrets); a service that answers gives its own text.
QString refusalText(const QString& keychainText) {
    if (keychainText.isEmpty() || keychainText == QLatin1String("Unknown error"))
        return QStringLiteral("no secret service answers on this desktop");
    return keychainText;
}

class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

    bool write(const QString& key, const QString& secret) override {
        // Goes through remove, so clearing a key that was never stored still counts as success.
        if (secret.isEmpty())
            return remove(key);
        auto* job = new QKeychain::WritePasswordJob(serviceName);
        job->setTextData(secret);
        const Outcome outcome = run(job, key);
        noteRefusal(outcome);
        return outcome.error == QKeychain::NoError;
    }
    std::optional<QString> read(const QString& key) override {
        const Outcome outcome = run(new QKeychain::ReadPasswordJob(serviceName), key);
        // A missing entry is an ordinary answer, not a refusal: the caller gets nullopt and
        // errorText stays as it was.
        if (outcome.error != QKeychain::EntryNotFound)
            noteRefusal(outcome);
        if (outcome.error != QKeychain::NoError)
            return std::nullopt;
        return outcome.text;
    }
    bool remove(const QString& key) override {
        const Outcome outcome = run(new QKeychain::DeletePasswordJob(serviceName), key);
        if (outcome.error != QKeychain::EntryNotFound)
            noteRefusal(outcome);
        return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
    }
    QString errorText() const override {
        std::lock_guard lock(errorMutex_);
        return errorText_;
    }

private:
    // Starts out as a failure, so a path that returns before the job has answered is reported as
    // refused.
    struct Outcome {
        bool done = false;
        QKeychain::Error error = QKeychain::OtherError;
        QString text;
        QString errorText;
    };

    // A success leaves the earlier text standing, so errorText tells of the last refusal, not of
    // the last call.
    void noteRefusal(const Outcome& outcome) {
        if (outcome.error == QKeychain::NoError)
            return;
        std::lock_guard lock(errorMutex_);
        errorText_ = outcome.errorText;
    }

    // QtKeychain only answers through the event loop; the callers want the answer now.
    Outcome run(QKeychain::Job* job, const QString& key) const {
        Outcome outcome;
        if (!QCoreApplication::instance()) {  // no event loop could ever deliver the answer
            // Auto-delete is not set yet and the job never starts, so it has to be freed here.
            delete job;
            outcome.errorText = QStringLiteral("the program has no event loop to hear the store's answer");
            return outcome;
        }
        job->setKey(key);
        job->setInsecureFallback(false);  // never a plain-text file in place of the store
        // The job deletes itself once finished, also when that is after a time-out here.
        job->setAutoDelete(true);
        QEventLoop loop;
        // With loop as the context object, the connection ends when run returns. A job that
        // finishes after the time-out therefore cannot write to the outcome, which is gone by
        // then.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* j) {
            outcome.done = true;
            outcome.error = j->error();
            outcome.errorText = refusalText(j->errorString());
            if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                outcome.text = reader->textData();
            loop.quit();
        });
        QTimer::singleShot(timeout_, &loop, &QEventLoop::quit);
        job->start();
        // A job may finish inside start(). Its quit() would then come before exec() and have no
        // effect, and the loop would sit until the timer fired.
        if (!outcome.done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The job is not cancelled here, so a write reported as refused may still reach the store
        // later.
        if (!outcome.done) {
            outcome.error = QKeychain::OtherError;
            outcome.errorText = QStringLiteral("the secret store did not answer");
        }
        return outcome;
    }

    std::chrono::milliseconds timeout_;
    mutable std::mutex errorMutex_;
    QString errorText_;
};

std::mutex instanceMutex;
std::unique_ptr<SecretStore> current;

} // namespace

// The lock covers only the lookup, not the use of the reference: whoever calls replace must keep
// the returned store alive while others may still be using it.
SecretStore& SecretStore::instance() {
    std::lock_guard lock(instanceMutex);
    if (!current)
        current = makeKeychainSecretStore();
    return *current;
}

// Returns null if no store had been made yet. Passing null empties the slot, and the next
// instance() makes a new keychain store.
std::unique_ptr<SecretStore> SecretStore::replace(std::unique_ptr<SecretStore> store) {
    std::lock_guard lock(instanceMutex);
    std::swap(current, store);
    return store;
}

std::unique_ptr<SecretStore> makeMemorySecretStore() {
    return std::make_unique<MemorySecretStore>();
}

std::unique_ptr<SecretStore> makeKeychainSecretStore(std::chrono::milliseconds timeout) {
    return std::make_unique<KeychainSecretStore>(timeout);
}

} // namespace varo
