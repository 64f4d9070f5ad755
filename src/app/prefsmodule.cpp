#include "app/prefsmodule.h"

#include "app/settingranges.h"

#include "app/connectionfavorite.h"
#include "platform/errors.h"
#include "platform/filewriter.h"
#include "platform/secretstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

#ifndef VARO_VERSION
#error "VARO_VERSION must be defined by the build"
#endif

namespace varo {

Preferences Prefsmodule;

namespace {

const QString kFileName = QStringLiteral("VaroMySQL.prefs");
const QString kNoFileMessage = QStringLiteral("Failed to create your prefs file.");

// A line feed inside a value would end its line and shift everything after it, so values are
// written with a record-separator character in its place. Values without a line feed are
// written exactly as they are.
const QChar kLineFeedInValue = QChar(0x1E);
// The file's mark for a line end inside a query favourite. Files of the older platform wrote a
// carriage return, its line end, as the mark; here the line end is a line feed. So every line
// end of a favourite is written as the mark and the mark reads back as a line feed, and a file
// from either platform reads the same.
const QString kLineEndInQuery = QStringLiteral("***");

QString encodeValue(QString value) { return value.replace(u'\n', kLineFeedInValue); }
QString decodeValue(QString value) { return value.replace(kLineFeedInValue, u'\n'); }

QString encodeQueryFavorite(QString favorite) {
    favorite.replace(QStringLiteral("\r\n"), kLineEndInQuery);
    favorite.replace(u'\r', kLineEndInQuery);
    favorite.replace(u'\n', kLineEndInQuery);
    return favorite;
}
// A favourite written before the mark stood for a line feed may hold the record separator in
// place of one; decodeValue() has already made that a line feed.
QString decodeQueryFavorite(QString favorite) { return favorite.replace(kLineEndInQuery, QStringLiteral("\n")); }

// The value of a "Label: value" line: what follows the colon, less the one character behind it
// (the blank the writer puts there), without surrounding white space. Nothing when the line
// has no colon.
std::optional<QString> lineValue(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) return std::nullopt;
    return line.mid(colon + 2).trimmed();
}

// The same for a fixed line's text: blanks at its end are the value's own (a favourite named
// "n " is the default connection as "n "); only the line end of a file written with carriage
// returns goes. Nothing when the line has no colon or no value.
std::optional<QString> fixedLineValue(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) return std::nullopt;
    QString value = line.mid(colon + 2);
    if (value.endsWith(u'\r')) value.chop(1);
    qsizetype start = 0;
    while (start < value.size() && value.at(start).isSpace()) ++start;
    value.remove(0, start);
    if (value.trimmed().isEmpty()) return std::nullopt;
    return value;
}

// The labels of the fixed lines. A file that holds none of them holds no settings.
constexpr const char16_t* kFixedLabels[] = {
    u"version", u"winpos", u"encoding", u"default tab", u"query limit", u"use small popup arrows",
    u"load records immediately", u"limit query result", u"queries to save", u"situate window",
    u"default connection", u"ding", u"default content button", u"default comparator", u"dump insert qty"};

bool holdsASetting(const QStringList& lines) {
    for (const QString& line : lines)
        for (const char16_t* label : kFixedLabels)
            if (line.trimmed().startsWith(QStringView(label), Qt::CaseInsensitive)) return true;
    return false;
}

// The leading decimal number of a value (sign and digits) as a 32-bit integer; 0 when there is
// none. Values beyond the 32-bit range stop at its ends.
qint32 toNumber(const QString& value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) {
        negative = value[i] == u'-';
        ++i;
    }
    qint64 n = 0;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        n = n * 10 + (value[i].unicode() - u'0');
        if (n > limit) n = limit;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<qint32>::max()) n = std::numeric_limits<qint32>::max();
    return qint32(n);
}

bool isYes(const QString& value) { return value.compare(u"yes", Qt::CaseInsensitive) == 0; }
QString yesNo(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

// --- Passwords in the secret store ------------------------------------------------------------
//
// The file tells favourites apart only by their fields and their order, and names need not be
// unique. A favourite's passwords are therefore kept under a hash of its other fields (as they
// come back from the file) and the number of favourites before it that have the same fields.
// Reordering or deleting favourites keeps every key; only identical duplicates depend on order,
// and those are the same connection anyway. A favourite whose other fields change gets a new key
// at its next save, and the key it had is removed then.

const QString kKeyIndex = QStringLiteral("favorites.index");

// The favourite as it reads back from the file, without its passwords.
QString storedForm(const QString& favorite) {
    return decodeValue(encodeValue(ConnectionFavorite::withoutPasswords(favorite)).trimmed());
}

QString keyBase(const QString& storedFavorite, int occurrence) {
    const QByteArray hash =
        QCryptographicHash::hash(storedFavorite.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("favorite.%1.%2").arg(QString::fromLatin1(hash.left(32))).arg(occurrence);
}

QString passwordKey(const QString& base) { return base + QStringLiteral(".password"); }
QString sshPasswordKey(const QString& base) { return base + QStringLiteral(".sshpassword"); }

// The key base of every favourite from index 1, in list order (index 0 of the result is empty).
QStringList keyBases(const QStringList& connections) {
    QStringList bases{QString()};
    QHash<QString, int> seen;
    for (qsizetype i = 1; i < connections.size(); ++i) {
        const QString form = storedForm(connections.at(i));
        bases.append(keyBase(form, seen[form]++));
    }
    return bases;
}

} // namespace

QString Preferences::standardPrefsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return {};
    return folder + u'/' + kFileName;
}

void PrefsHost::setDontDingTick(bool) const {}
std::optional<QPoint> PrefsHost::frontWindowPosition() const { return std::nullopt; }
void PrefsHost::showMessage(const QString&) const {}
QString PrefsHost::versionText() const { return QStringLiteral(VARO_VERSION); }

void Preferences::loadpreferences108(const PrefsHost& host) { loadpreferences108(standardPrefsPath(), host); }
bool Preferences::savepreferences(const PrefsHost& host) { return savepreferences(standardPrefsPath(), host); }

void Preferences::loadpreferences108(const QString& path, const PrefsHost& host) {
    if (path.isEmpty()) {
        host.showMessage(kNoFileMessage);
        return;
    }
    if (!QFileInfo::exists(path)) {
        openwindowtolast = true;
        numberofqueriestostore = 20;
        limitqueryresult = true;
        querylimit = 1000;
        return;
    }
    QFile file(path);
    const QFileInfo info(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        // The program starts all the same, on the settings it has without a file; the file is
        // the user's to mend, so no save of this run replaces it.
        openwindowtolast = true;
        numberofqueriestostore = 20;
        limitqueryresult = true;
        querylimit = 1000;
        unreadable_ = path;
        host.showMessage(QStringLiteral("The settings file \"%1\" could not be read (%2). The program starts with the default "
                                        "settings and leaves that file as it is: changes to the settings are not saved "
                                        "until the next start.")
                             .arg(path, info.isDir() ? QStringLiteral("it is a folder") : file.errorString()));
        return;
    }
    prefsfile = path;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();

    // What a setting holds where its line is missing or has no value: what it holds without a
    // file, so what a save writes reads back the same.
    openwindowtolast = true;
    numberofqueriestostore = 20;
    limitqueryresult = true;
    querylimit = 1000;

    qsizetype next = 0;
    // The fixed lines are taken by their place, not their label: each one is used up whether or
    // not it has a value.
    auto fixedValue = [&]() -> std::optional<QString> {
        if (next >= lines.size()) return std::nullopt;
        return fixedLineValue(lines.at(next++));
    };
    // A flag reads as its line says; without a value it keeps what it holds without a file.
    auto fixedFlag = [&](bool& flag) {
        if (auto v = fixedValue()) flag = isYes(v->trimmed());
    };

    // A file without any of the settings' lines (empty, say) has nothing to say of them: the
    // settings are those of no file, and its lines are read only for the lists.
    if (holdsASetting(lines)) {
        bool currentFormat = false;
        if (lines.first().contains(u"version", Qt::CaseInsensitive)) {
            currentFormat = true;
            if (auto v = fixedValue()) prefsversion = toNumber(QString(*v).remove(u'.'));
        }

        if (auto v = fixedValue()) {
            const QStringList pos = v->split(u'|');
            winleft = toNumber(pos.value(0));
            wintop = toNumber(pos.value(1));
        }
        if (auto v = fixedValue()) defaultencoding = decodeValue(*v);
        // A limit below 1 would load no rows or be no statement at all, and a page outside the
        // five would open none: those read as the defaults. Every other number stands.
        if (auto v = fixedValue()) defaultopentab = settingValue(toNumber(*v), kDefaultOpenTab);
        if (auto v = fixedValue()) querylimit = settingValue(toNumber(*v), kQueryLimit);
        fixedFlag(usesmallpopuparrows);
        fixedFlag(loadrecsimmediately);
        fixedFlag(limitqueryresult);
        if (auto v = fixedValue()) numberofqueriestostore = toNumber(*v);
        fixedFlag(openwindowtolast);
        if (auto v = fixedValue()) {
            const QString value = decodeValue(*v);
            defaultconnection = ConnectionFavorite::field(value, 1);
            if (value.contains(u'|') && isYes(ConnectionFavorite::field(value, 2).trimmed()))
                openfirstwindowtofavorite = true;
        }
        if (auto v = fixedValue(); v && v->trimmed().compare(u"no", Qt::CaseInsensitive) == 0) {
            dontding = true;
            host.setDontDingTick(true);
        }

        if (!currentFormat) {
            defaultcontentbutton = QStringLiteral("search");
            defaultcomparator = QStringLiteral("=");
        } else {
            if (auto v = fixedValue()) defaultcontentbutton = decodeValue(*v);
            if (auto v = fixedValue()) defaultcomparator = decodeValue(*v);
            if (prefsversion < 136) {
                dumpinsertqty = 10;
            } else if (auto v = fixedValue()) {
                dumpinsertqty = toNumber(*v);
            }
        }
    }

    const qsizetype firstNewFavorite = connections.size();
    for (; next < lines.size(); ++next) {
        const QString& line = lines.at(next);
        QStringList* list = nullptr;
        if (line.startsWith(u"connection", Qt::CaseInsensitive))
            list = &connections;
        else if (line.startsWith(u"custom query", Qt::CaseInsensitive))
            list = &customqueryfavs;
        else if (line.startsWith(u"last 20", Qt::CaseInsensitive))
            list = &last20queries;
        if (!list) continue;
        const auto v = lineValue(line);
        if (!v) continue;
        const QString value = decodeValue(*v);
        list->append(list == &customqueryfavs ? decodeQueryFavorite(value) : value);
    }

    restorePasswords(firstNewFavorite);
}

void Preferences::restorePasswords(qsizetype firstRead) {
    SecretStore& store = SecretStore::instance();
    const QStringList bases = keyBases(connections);
    auto fill = [&](qsizetype i, int fieldNo, const QString& key) {
        QString& favorite = connections[i];
        // A password still in the file was written by an earlier version; it is the password,
        // and the next save moves it into the store.
        if (!ConnectionFavorite::field(favorite, fieldNo).isEmpty()) return;
        const QString secret = store.read(key).value_or(QString());
        storedSecrets_.insert(key, secret);
        if (!secret.isEmpty()) favorite = ConnectionFavorite::setField(favorite, fieldNo, secret);
    };
    for (qsizetype i = firstRead; i < connections.size(); ++i) {
        fill(i, ConnectionFavorite::Password, passwordKey(bases.at(i)));
        if (ConnectionFavorite::fieldCount(connections.at(i)) >= ConnectionFavorite::SSHPassword)
            fill(i, ConnectionFavorite::SSHPassword, sshPasswordKey(bases.at(i)));
    }
}

void Preferences::readKeyIndex() {
    if (keyIndexRead_) return;
    keyIndexRead_ = true;
    const QString index = SecretStore::instance().read(kKeyIndex).value_or(QString());
    storedKeyIndex_ = index.split(u'\n', Qt::SkipEmptyParts);
}

// Hands the passwords of every favourite to the store. The index of keys in the store is widened
// first, so a save that fails later leaves no entry that a later save does not know of; the keys
// no favourite uses any more are returned for removal once the file is in place.
void Preferences::storePasswords(QStringList& staleKeys, const PrefsHost& host) {
    SecretStore& store = SecretStore::instance();
    const QStringList bases = keyBases(connections);
    const QStringList current = bases.mid(1);

    readKeyIndex();
    QStringList widened = storedKeyIndex_;
    for (const QString& base : current)
        if (!widened.contains(base)) widened.append(base);
    if (widened != storedKeyIndex_ && store.write(kKeyIndex, widened.join(u'\n')))
        storedKeyIndex_ = widened;

    bool refused = false;
    auto keep = [&](const QString& key, const QString& secret) {
        const auto known = storedSecrets_.constFind(key);
        if (known != storedSecrets_.constEnd() && *known == secret) return;
        if (store.write(key, secret)) {
            storedSecrets_.insert(key, secret);
        } else {
            // Forgotten, so the next save tries again (the store may have been unlocked since).
            storedSecrets_.remove(key);
            if (!secret.isEmpty()) refused = true;
        }
    };
    for (qsizetype i = 1; i < connections.size(); ++i) {
        const QString& favorite = connections.at(i);
        keep(passwordKey(bases.at(i)), ConnectionFavorite::field(favorite, ConnectionFavorite::Password));
        const bool hasSSH = ConnectionFavorite::fieldCount(favorite) >= ConnectionFavorite::SSHPassword;
        keep(sshPasswordKey(bases.at(i)),
             hasSSH ? ConnectionFavorite::field(favorite, ConnectionFavorite::SSHPassword) : QString());
    }

    staleKeys.clear();
    for (const QString& base : storedKeyIndex_)
        if (!current.contains(base)) staleKeys.append(base);

    // Without a word the user would only learn of it at the next start, from a connect that fails
    // for want of a password.
    if (refused && !storeRefusalShown_) {
        storeRefusalShown_ = true;
        const QString reason = store.errorText();
        host.showMessage(QStringLiteral("Your passwords could not be kept in the desktop's secret store%1. They are "
                                        "never written to the preferences file: VaroMySQL keeps them only until it "
                                        "quits, and after that you will have to type them in again.")
                             .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }
}

bool Preferences::saveFailed(const QString& path, const QString& reason, const PrefsHost& host) {
    const bool existed = QFileInfo(path).isFile();
    QString text = QStringLiteral("The preferences file \"%1\" could not be written: %2.")
                       .arg(QDir::toNativeSeparators(path), reason);
    text += existed ? QStringLiteral(" The file still holds your settings of its last save; what you changed since is "
                                     "kept until VaroMySQL quits.")
                    : QStringLiteral(" Your settings are kept until VaroMySQL quits.");
    if (text != lastSaveFailure_) {
        lastSaveFailure_ = text;
        host.showMessage(text);
    }
    return false;
}

bool Preferences::savepreferences(const QString& path, const PrefsHost& host) {
    if (path.isEmpty()) {
        host.showMessage(kNoFileMessage);
        return false;
    }
    // Said at start-up already: the file that could not be read is not written over.
    if (path == unreadable_) return false;
    const bool existed = QFileInfo::exists(path);

    // The new file is written beside the old one and takes its place only once it is complete,
    // so a save that fails part-way leaves the previous settings on disk.
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileWriter file(path);
    if (!file.open()) return saveFailed(path, file.reason(), host);
    // The file names the user's servers and accounts: it is the owner's alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const std::optional<QPoint> pos = host.frontWindowPosition();
    const QString winpos = pos ? QStringLiteral("%1|%2").arg(pos->x()).arg(pos->y())
                               : QStringLiteral("100|100");

    QStringList lines;
    lines << QStringLiteral("Version: ") + encodeValue(host.versionText());
    lines << QStringLiteral("Winpos: ") + winpos;
    lines << QStringLiteral("Encoding: ") + encodeValue(defaultencoding);
    lines << QStringLiteral("Default Tab: ") + QString::number(defaultopentab);
    lines << QStringLiteral("Query limit: ") + QString::number(querylimit);
    lines << QStringLiteral("Use small popup arrows: ") + yesNo(usesmallpopuparrows || !existed);
    lines << QStringLiteral("Load Records Immediately: ") + yesNo(loadrecsimmediately);
    lines << QStringLiteral("Limit Query Result: ") + yesNo(limitqueryresult);
    // A first save writes 20 only for a count that was never set: one the user chose before the
    // file existed (in the Preferences window, say) is theirs to keep.
    lines << QStringLiteral("Queries to Save: ") +
                 QString::number(existed || numberofqueriestostore > 0 ? numberofqueriestostore : 20);
    lines << QStringLiteral("Situate window: ") + yesNo(openwindowtolast);
    // The name goes through the favourite's field rules, so a "|" in it does not cut it short.
    const QStringList defaultFields = openfirstwindowtofavorite
                                          ? QStringList{defaultconnection, QStringLiteral("YES")}
                                          : QStringList{defaultconnection};
    lines << QStringLiteral("Default Connection: ") + encodeValue(ConnectionFavorite::join(defaultFields));
    lines << QStringLiteral("Ding: ") + (dontding ? QStringLiteral("No") : QStringLiteral("Yes"));
    host.setDontDingTick(dontding);
    lines << QStringLiteral("Default Content Button: ") + encodeValue(defaultcontentbutton);
    lines << QStringLiteral("Default Comparator: ") + encodeValue(defaultcomparator);
    lines << QStringLiteral("Dump Insert Qty: ") + QString::number(dumpinsertqty);

    for (qsizetype i = 1; i < connections.size(); ++i)
        lines << QStringLiteral("Connection: ") +
                     encodeValue(ConnectionFavorite::withoutPasswords(connections.at(i)));
    for (qsizetype i = 1; i < customqueryfavs.size(); ++i)
        lines << QStringLiteral("Custom Query: ") +
                     encodeValue(encodeQueryFavorite(customqueryfavs.at(i)));
    for (qsizetype i = 1; i < last20queries.size(); ++i)
        lines << QStringLiteral("Last 20 Query: ") + encodeValue(last20queries.at(i));

    QStringList staleKeys;
    storePasswords(staleKeys, host);

    QByteArray content = lines.join(u'\n').toUtf8();
    content.append('\n');
    if (!file.write(content) || !file.commit()) return saveFailed(path, file.reason(), host);
    lastSaveFailure_.clear();

    if (!staleKeys.isEmpty()) {
        SecretStore& store = SecretStore::instance();
        QStringList remaining = storedKeyIndex_;
        for (const QString& base : staleKeys) {
            // A key the store no longer holds may count as a failed removal; either way there is
            // nothing left to come back for.
            store.remove(passwordKey(base));
            store.remove(sshPasswordKey(base));
            storedSecrets_.remove(passwordKey(base));
            storedSecrets_.remove(sshPasswordKey(base));
            remaining.removeAll(base);
        }
        if (store.write(kKeyIndex, remaining.join(u'\n'))) storedKeyIndex_ = remaining;
    }
    return true;
}

} // namespace varo
