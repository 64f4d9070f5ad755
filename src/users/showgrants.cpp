/*
 * Turns one line of SHOW GRANTS into a GrantLine. tokenize first cuts the text into words, quoted
 * names and punctuation, and Reader then walks those tokens forward with a little lookahead.
 * parseGrantLine decides between a role grant and a privilege grant, leaves the part up to the
 * object to parsePrivileges, and then reads the grantee and the trailing options itself. A line
 * that does not fit gives a default GrantLine, whose kind is Other, so callers test kind before
 * they use the rest.
 */
#include "users/showgrants.h"

namespace varo {

namespace {

// The type keeps a quoted name apart from a bare word with the same letters. A database called
// `ON` or `TO` is Quoted, so isWord is false for it and it cannot end a list or pass for a
// keyword.
struct Token {
    enum class Type { Word, Quoted, Punct, End } type = Type::End;
    QString text;  // a word as written, a quoted name unquoted, one punctuation character
    bool isWord(QLatin1StringView word) const {
        return type == Type::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const { return type == Type::Punct && text == c; }
    bool isName() const { return type == Type::Word || type == Type::Quoted; }
};

// These characters end a bare word even with no blank beside them, so db.* becomes the three
// tokens db, the dot and the star.
bool isPunctuation(QChar c) {
    return c == u',' || c == u'(' || c == u')' || c == u'.' || c == u'@' || c == u'*' || c == u'=' || c == u';';
}

// Backquoted names double an inner backquote; quoted strings double their quote or escape with a
// backslash (\% and \_ keep theirs, as the server's wildcards do).
QList<Token> tokenize(const QString& s) {
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) { ++i; continue; }
        if (c == u'`' || c == u'\'' || c == u'"') {
            QString text;
            ++i;
            while (i < n) {
                const QChar d = s.at(i);
                if (d == c) {
                    // A doubled quote stands for one quote inside the name, so `a``b` is read as
                    // a`b. A single one closes the name. If the closing quote is missing, the rest
                    // of the text becomes the name.
                    if (i + 1 < n && s.at(i + 1) == c) { text += c; i += 2; continue; }
                    ++i;
                    break;
                }
                // A backslash is an ordinary character between backquotes and escapes only inside
                // ' or ". One that ends the text has nothing to escape and is kept as it is.
                if (c != u'`' && d == u'\\' && i + 1 < n) {
                    const QChar e = s.at(i + 1);
                    switch (e.unicode()) {
                    case 'n': text += u'\n'; break;
                    case 't': text += u'\t'; break;
                    case 'r': text += u'\r'; break;
                    case 'b': text += u'\b'; break;
                    case '0': text += QChar(0); break;
                    case 'Z': text += QChar(26); break;
                    case '%': case '_': text += u'\\'; text += e; break;
                    default: text += e;
                    }
                    i += 2;
                    continue;
                }
                text += d;
                ++i;
            }
            tokens.append({Token::Type::Quoted, text});
            continue;
        }
        if (isPunctuation(c)) {
            tokens.append({Token::Type::Punct, QString(c)});
            ++i;
            continue;
        }
        const qsizetype start = i;
        // The character at start is no blank, quote or punctuation, as the tests above took those,
        // so the word has at least one character and the outer loop moves on.
        while (i < n && !s.at(i).isSpace() && !isPunctuation(s.at(i)) && s.at(i) != u'`' && s.at(i) != u'\'' &&
               s.at(i) != u'"')
            ++i;
        tokens.append({Token::Type::Word, s.mid(start, i - start)});
    }
    return tokens;
}

// A forward cursor over the tokens. Its two compound readers, account and objectName, may have
// used up tokens when they return false, so a failure ends the parse of the line instead of
// leading to another attempt.
class Reader {
public:
    explicit Reader(QList<Token> tokens) : t_(std::move(tokens)) {}
    const Token& peek(qsizetype ahead = 0) const {
        // Past the last token, peek gives this shared End token, which is neither a word, a name
        // nor punctuation. The parser can therefore look ahead without testing the length first.
        static const Token end;
        return pos_ + ahead < t_.size() ? t_.at(pos_ + ahead) : end;
    }
    Token next() { return pos_ < t_.size() ? t_.at(pos_++) : Token{}; }
    bool atEnd() const { return pos_ >= t_.size(); }
    qsizetype pos() const { return pos_; }

    // user[@host]; false when no name stands here.
    bool account(GrantAccount& a) {
        if (!peek().isName()) return false;
        a.user = next().text;
        a.hasHost = false;
        a.host.clear();
        if (peek().isPunct(u'@')) {
            next();
            if (!peek().isName()) return false;
            a.host = next().text;
            a.hasHost = true;
        }
        return true;
    }
    // A database or table name, or "*" (any is set for that one alone).
    bool objectName(QString& name, bool& any) {
        any = false;
        // Only the bare star is punctuation. A quoted `*` arrives as a Quoted token and takes the
        // path below, which leaves any false.
        if (peek().isPunct(u'*')) { next(); name = QStringLiteral("*"); any = true; return true; }
        if (!peek().isName()) return false;
        name = next().text;
        return true;
    }

private:
    QList<Token> t_;
    qsizetype pos_ = 0;
};

// Reads from the first privilege to the object and sets g.kind on success. It fills g as it goes,
// so after false the contents of g are partial and the caller throws them away.
bool parsePrivileges(Reader& r, GrantLine& g) {
    // Up to ON: privileges of one or more words, each with an optional column list.
    while (!r.atEnd() && !r.peek().isWord(QLatin1StringView("ON"))) {
        GrantedPrivilege p;
        QStringList words;
        while (r.peek().type == Token::Type::Word && !r.peek().isWord(QLatin1StringView("ON"))) words << r.next().text.toUpper();
        // A quoted name or a punctuation character stands where a privilege should begin.
        // Returning here also keeps the loop from running on without using up a token.
        if (words.isEmpty()) return false;
        p.word = words.join(u' ');
        if (r.peek().isPunct(u'(')) {
            r.next();
            while (!r.atEnd() && !r.peek().isPunct(u')')) {
                const Token c = r.next();
                if (c.isName()) p.columns << c.text;
                else if (!c.isPunct(u',')) return false;
            }
            if (!r.peek().isPunct(u')')) return false;
            r.next();
        }
        if (p.word == QLatin1String("ALL") || p.word == QLatin1String("ALL PRIVILEGES")) g.allPrivileges = true;
        g.privileges << p;
        // After a privilege there must be a comma or ON. The words before it were gathered
        // greedily, so DELETE HISTORY, SELECT gives two privileges, the first with two words.
        if (r.peek().isPunct(u',')) r.next();
        else if (!r.peek().isWord(QLatin1StringView("ON"))) return false;
    }
    if (!r.peek().isWord(QLatin1StringView("ON")) || g.privileges.isEmpty()) return false;
    r.next();
    // PROXY names an account instead of an object, so it has to be caught before the object is
    // read: the "@" of the account would not fit there.
    if (g.privileges.size() == 1 && g.privileges.first().word == QLatin1String("PROXY")) {
        GrantAccount proxied;
        if (!r.account(proxied)) return false;
        g.kind = GrantLine::Kind::Proxy;
        g.roles << proxied;
        return true;
    }
    for (const char* type : {"FUNCTION", "PROCEDURE", "PACKAGE", "TABLE"}) {
        // The dot test tells a keyword from a database of the same name: in TABLE t the word is a
        // keyword, in table.t it is the database.
        if (r.peek().isWord(QLatin1StringView(type)) && !r.peek(1).isPunct(u'.')) {
            g.objectType = r.next().text.toUpper();
            if (g.objectType == QLatin1String("PACKAGE") && r.peek().isWord(QLatin1StringView("BODY")) &&
                !r.peek(1).isPunct(u'.')) {
                r.next();
                g.objectType = QStringLiteral("PACKAGE BODY");
            }
            // TABLE is the default kind of object, and an empty objectType stands for it, so both
            // spellings of a table grant give the same result.
            if (g.objectType == QLatin1String("TABLE")) g.objectType.clear();
            break;
        }
    }
    QString first;
    bool anyFirst = false;
    if (!r.objectName(first, anyFirst)) return false;
    if (r.peek().isPunct(u'.')) {
        r.next();
        g.database = first;
        g.anyDatabase = anyFirst;
        if (!r.objectName(g.table, g.anyTable)) return false;
    } else {
        // A bare name is a table of the current database; SHOW GRANTS writes none of them.
        g.database.clear();
        g.table = first;
        g.anyTable = anyFirst;
    }
    g.kind = GrantLine::Kind::Privileges;
    return true;
}

} // namespace

bool GrantAccount::sameAs(const QString& otherUser, const QString& otherHost) const {
    return user == otherUser && host.compare(otherHost, Qt::CaseInsensitive) == 0;
}

bool GrantLine::grantsWord(const QString& word) const {
    // A privilege limited to columns is passed over, so SELECT (`a`) does not count as SELECT.
    for (const GrantedPrivilege& p : privileges)
        if (p.columns.isEmpty() && p.word.compare(word, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// For example, GRANT SELECT ON `shop`.* TO `bob`@`%` WITH GRANT OPTION gives kind Privileges, the
// word SELECT, database shop, table "*" with anyTable set, the grantee bob with host %, and
// withGrantOption true.
GrantLine parseGrantLine(const QString& line) {
    GrantLine g;
    Reader r(tokenize(line));
    if (!r.peek().isWord(QLatin1StringView("GRANT"))) return g;
    r.next();
    // The quotes are what decide: a line whose first name is quoted is read as a role grant, and
    // one that begins with a bare word as a list of privileges.
    if (r.peek().type == Token::Type::Quoted) {
        // A role grant: roles, quoted, then TO.
        do {
            GrantAccount role;
            if (!r.account(role)) return {};
            g.roles << role;
        } while (r.peek().isPunct(u',') && (r.next(), true));
        g.kind = GrantLine::Kind::Roles;
    } else if (!parsePrivileges(r, g)) {
        return {};
    }
    if (!r.peek().isWord(QLatin1StringView("TO"))) return {};
    r.next();
    if (!r.account(g.grantee)) return {};
    // What follows the account (IDENTIFIED BY ..., REQUIRE ..., WITH <options>) only matters for
    // the grant and admin options.
    bool with = false;
    // The options count only after WITH, and as bare words. A quoted string that holds the text
    // WITH GRANT OPTION is one Quoted token and sets nothing.
    while (!r.atEnd()) {
        const Token t = r.next();
        if (t.isWord(QLatin1StringView("WITH"))) with = true;
        else if (with && t.isWord(QLatin1StringView("GRANT")) && r.peek().isWord(QLatin1StringView("OPTION"))) g.withGrantOption = true;
        else if (with && t.isWord(QLatin1StringView("ADMIN")) && r.peek().isWord(QLatin1StringView("OPTION"))) g.withAdminOption = true;
    }
    if (g.kind == GrantLine::Kind::Other) return {};
    return g;
}

QString grantsHeadingAccount(const QString& heading) {
    static const QLatin1StringView prefix("Grants for ");
    return heading.startsWith(prefix, Qt::CaseInsensitive) ? heading.mid(prefix.size()) : heading;
}

} // namespace varo
