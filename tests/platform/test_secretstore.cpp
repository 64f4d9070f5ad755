#include "platform/secretstore.h"

#include "support/coreapp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace varo;

TEST(SecretStore, MemoryStoreKeepsReplacesAndRemoves) {
    auto store = makeMemorySecretStore();
    EXPECT_FALSE(store->read("a").has_value());
    EXPECT_TRUE(store->write("a", "one"));
    EXPECT_TRUE(store->write("b", "two"));
    EXPECT_TRUE(store->write("a", "uno"));
    EXPECT_EQ(store->read("a"), QString("uno"));
    EXPECT_EQ(store->read("b"), QString("two"));
    EXPECT_FALSE(store->read("A").has_value());  // keys are exact
    EXPECT_TRUE(store->write("a", ""));          // an empty secret removes the key
    EXPECT_FALSE(store->read("a").has_value());
    EXPECT_TRUE(store->remove("b"));
    EXPECT_TRUE(store->remove("b"));  // gone is gone
    EXPECT_FALSE(store->read("b").has_value());
    EXPECT_TRUE(store->write("p", QStringLiteral("pässwörd with | and \n")));
    EXPECT_EQ(store->read("p"), QStringLiteral("pässwörd with | and \n"));
}

TEST(SecretStore, ReplaceSwapsTheProgramsStore) {
    auto mine = makeMemorySecretStore();
    SecretStore* raw = mine.get();
    auto previous = SecretStore::replace(std::move(mine));
    EXPECT_EQ(&SecretStore::instance(), raw);
    SecretStore::instance().write("k", "v");
    auto back = SecretStore::replace(std::move(previous));
    ASSERT_EQ(back.get(), raw);
    EXPECT_EQ(back->read("k"), QString("v"));
}

TEST(SecretStore, KeychainWithoutSecretServiceFailsCleanlyAndWritesNoFile) {
    varo::test::coreApp();
    // No session bus can be reached: the desktop's store is not there.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varo-test-bus");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());

    auto store = makeKeychainSecretStore(std::chrono::seconds(10));
    // Each answers or times out: a hang would stop the test here.
    EXPECT_FALSE(store->write("varo-test-key", "secret"));
    EXPECT_FALSE(store->read("varo-test-key").has_value());
    EXPECT_FALSE(store->remove("varo-test-key"));
    // The reason, for the message that tells the user the passwords were not kept.
    EXPECT_EQ(store->errorText(), QString("no secret service answers on this desktop"));

    // No plain-text fallback anywhere in the user's folders.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(", ").toStdString();

    qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
