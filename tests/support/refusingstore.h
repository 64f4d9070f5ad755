#pragma once
// A secret store that refuses everything, as a locked or missing keyring does.
#include "platform/secretstore.h"

namespace varo::test {

class RefusingStore : public SecretStore {
public:
    bool write(const QString&, const QString&) override { return false; }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool remove(const QString&) override { return false; }
    QString errorText() const override { return QStringLiteral("No keychain service available"); }
};

} // namespace varo::test
