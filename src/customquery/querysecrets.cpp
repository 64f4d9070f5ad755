#include "customquery/querysecrets.h"

#include "customquery/queryhistory.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace varo {

namespace {

enum class Kind { Word, QuotedName, String, Number, Punct };

struct Token {
    Kind kind;
    qsizetype start;
    qsizetype end;  // one past the last character
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// From the opening quote at i, one past the closing one; the text's end when it is never closed.
// A backslash escapes the next character and a doubled quote stands for one, as in the server's
// default mode. Under NO_BACKSLASH_ESCAPES a backslash before the closing quote makes the literal
// run on here; that only widens what is hidden.
qsizetype stringEnd(const QString& s, qsizetype i) {
    const QChar quote = s.at(i);
    for (++i; i < s.size(); ++i) {
        if (s.at(i) == u'\\') {
            ++i;
        } else if (s.at(i) == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote) ++i;
            else return i + 1;
        }
    }
    return s.size();
}

// The tokens the server would see: comments are left out, except that the text of an executable
// comment (/*! … */, /*M! … */) is read as the statement it is.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> tokens;
    bool inExecutableComment = false;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto lineEnd = [&](qsizetype from) {
        const qsizetype nl = s.indexOf(u'\n', from);
        return nl < 0 ? n : nl;
    };
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'#') {
            i = lineEnd(i);
        } else if (c == u'-' && next == u'-' && (i + 2 >= n || s.at(i + 2).isSpace() || s.at(i + 2).unicode() < 32)) {
            i = lineEnd(i);
        } else if (c == u'/' && next == u'*') {
            if (i + 2 < n && (s.at(i + 2) == u'!' || (s.at(i + 2) == u'M' && i + 3 < n && s.at(i + 3) == u'!'))) {
                i += s.at(i + 2) == u'!' ? 3 : 4;
                while (i < n && s.at(i).isDigit()) ++i;
                inExecutableComment = true;
            } else {
                const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
                i = close < 0 ? n : close + 2;
            }
        } else if (c == u'*' && next == u'/' && inExecutableComment) {
            inExecutableComment = false;
            i += 2;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = stringEnd(s, i);
            tokens.push_back({Kind::String, i, end});
            i = end;
        } else if (c == u'`') {
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (s.at(j) != u'`') continue;
                if (j + 1 < n && s.at(j + 1) == u'`') ++j;
                else break;
            }
            const qsizetype end = std::min(n, j + 1);
            tokens.push_back({Kind::QuotedName, i, end});
            i = end;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s.at(j))) ++j;
            const QStringView word = QStringView(s).sliced(i, j - i);
            // X'…', B'…', N'…' and _charset'…' are literals written with their introducer.
            const bool introducer = word.size() == 1 ? QStringLiteral("xXbBnN").contains(word.front())
                                                     : word.front() == u'_';
            if (introducer && j < n && s.at(j) == u'\'') {
                const qsizetype end = stringEnd(s, j);
                tokens.push_back({Kind::String, i, end});
                i = end;
            } else {
                tokens.push_back({c.isDigit() ? Kind::Number : Kind::Word, i, j});
                i = j;
            }
        } else {
            tokens.push_back({Kind::Punct, i, i + 1});
            ++i;
        }
    }
    return tokens;
}

struct Span {
    qsizetype start;
    qsizetype end;
    std::optional<QString> replacement = std::nullopt;  // what stands in its place; the mark when none
};

class Finder {
public:
    Finder(const QString& s, const std::vector<Token>& t) : s_(s), t_(t) {}

    // The secrets of the statement of tokens [a, b).
    void statement(size_t a, size_t b) {
        a_ = a;
        b_ = b;
        a = bodyStart(a);
        const QString first = word(a), second = word(a + 1);
        if (first == u"EXECUTE" && second == u"IMMEDIATE") {
            statementInLiteral(a + 2);
        } else if (first == u"PREPARE") {
            for (size_t i = a + 1; i < b; ++i)
                if (word(i) == u"FROM") {
                    statementInLiteral(i + 1);
                    break;
                }
        }
        const bool setPassword = first == u"SET" && second == u"PASSWORD";
        const bool passwordOptions =
            first == u"CHANGE" || first == u"START" || first == u"CREATE" || first == u"ALTER";
        bool identified = false;
        bool afterEquals = false;
        for (size_t i = a; i < b; ++i) {
            const QString w = word(i);
            if ((w == u"PASSWORD" || w == u"OLD_PASSWORD") && punct(i + 1, u'(')) {
                functionArgument(i + 1);
            } else if (w == u"IDENTIFIED") {
                identified = true;
            } else if (identified && (w == u"BY" || w == u"USING" || w == u"AS" || w == u"REPLACE")) {
                size_t k = i + 1;
                if (word(k) == u"PASSWORD" && !punct(k + 1, u'(')) ++k;  // BY PASSWORD 'hash'
                if (literal(k)) {
                    secretAt(k);
                } else if (k < b && t_[k].kind == Kind::Word && word(k) != u"PASSWORD" && word(k) != u"RANDOM" &&
                           !punct(k + 1, u'(')) {
                    secretAt(k);  // a password typed without quotes, which the server will refuse
                }
            } else if (passwordOptions && w.endsWith(u"PASSWORD")) {
                size_t k = i + 1;
                if (punct(k, u'=')) ++k;
                if (literal(k)) secretAt(k);
            }
            if (setPassword) {
                if (afterEquals && literal(i)) i = secretAt(i);
                if (punct(i, u'=')) afterEquals = true;
            }
        }
    }

    std::vector<Span> spans;

private:
    // Where the statement proper begins, past what only wraps it: SET STATEMENT … FOR, the
    // BEGIN [NOT ATOMIC] of a compound statement and its labels, and the IF … THEN, ELSE,
    // WHILE … DO, LOOP and REPEAT heads of its flow control.
    size_t bodyStart(size_t a) const {
        auto after = [this](size_t from, std::initializer_list<QStringView> words) -> size_t {
            for (size_t k = from; k < b_; ++k)
                for (QStringView w : words)
                    if (word(k) == w) return k + 1;
            return b_;
        };
        for (size_t guard = 0; a < b_ && guard < b_; ++guard) {
            const QString w = word(a);
            if (w == u"BEGIN") {
                ++a;
                if (word(a) == u"NOT" && word(a + 1) == u"ATOMIC") a += 2;
            } else if (w == u"SET" && word(a + 1) == u"STATEMENT") {
                a = after(a + 2, {u"FOR"});
            } else if (w == u"IF" || w == u"ELSEIF" || w == u"WHEN") {
                a = after(a + 1, {u"THEN"});
            } else if (w == u"WHILE") {
                a = after(a + 1, {u"DO"});
            } else if (w == u"ELSE" || w == u"LOOP" || w == u"REPEAT") {
                ++a;
            } else if ((t_[a].kind == Kind::Word || t_[a].kind == Kind::QuotedName) && punct(a + 1, u':')) {
                a += 2;  // a label
            } else {
                break;
            }
        }
        return a;
    }

    // The string literal at i (with those right behind it that the server joins to it) is a
    // statement run by EXECUTE IMMEDIATE or PREPARE … FROM: its passwords are hidden inside it,
    // and the literal is written again with the same quote.
    void statementInLiteral(size_t i) {
        if (i >= b_ || t_[i].kind != Kind::String) return;
        size_t j = i;
        while (j + 1 < b_ && t_[j + 1].kind == Kind::String) ++j;
        QString inner;
        for (size_t k = i; k <= j; ++k) inner += literalText(t_[k]);
        const QString hidden = hidePasswords(inner);
        if (hidden == inner) return;
        const qsizetype open = s_.indexOf(QRegularExpression(QStringLiteral("['\"]")), t_[i].start);
        const QChar quote = s_.at(open);
        QString written = s_.sliced(t_[i].start, open - t_[i].start) + quote;
        for (const QChar c : hidden) {
            if (c == quote || c == u'\\') written += c;
            written += c;
        }
        written += quote;
        spans.push_back({t_[i].start, t_[j].end, written});
    }

    // The value of a string literal token, its escapes read as the server reads them.
    QString literalText(const Token& t) const {
        const qsizetype open = s_.indexOf(QRegularExpression(QStringLiteral("['\"]")), t.start);
        if (open < 0 || open >= t.end) return {};
        const QChar quote = s_.at(open);
        QString out;
        for (qsizetype k = open + 1; k < t.end; ++k) {
            const QChar c = s_.at(k);
            if (c == u'\\' && k + 1 < t.end) {
                const QChar e = s_.at(++k);
                out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(u'\0') : e;
            } else if (c == quote) {
                if (k + 1 < t.end && s_.at(k + 1) == quote) out += s_.at(++k);
                else break;
            } else {
                out += c;
            }
        }
        return out;
    }

    QString word(size_t i) const {
        if (i >= b_ || t_[i].kind != Kind::Word) return {};
        return s_.sliced(t_[i].start, t_[i].end - t_[i].start).toUpper();
    }
    bool punct(size_t i, char16_t c) const { return i < b_ && t_[i].kind == Kind::Punct && s_.at(t_[i].start) == c; }
    bool literal(size_t i) const { return i < b_ && (t_[i].kind == Kind::String || t_[i].kind == Kind::Number); }

    // The literal at i, with the string literals right behind it that the server joins to it;
    // returns the last token taken.
    size_t secretAt(size_t i) {
        size_t j = i;
        if (t_[i].kind == Kind::String)
            while (j + 1 < b_ && t_[j + 1].kind == Kind::String) ++j;
        spans.push_back({t_[i].start, t_[j].end, std::nullopt});
        return j;
    }

    // Everything between the parenthesis at open and its partner; to the statement's end when
    // the partner is missing.
    void functionArgument(size_t open) {
        int depth = 0;
        for (size_t j = open; j < b_; ++j) {
            if (punct(j, u'(')) ++depth;
            else if (punct(j, u')') && --depth == 0) {
                if (j > open + 1) spans.push_back({t_[open].end, t_[j].start, std::nullopt});
                return;
            }
        }
        if (b_ > open + 1) spans.push_back({t_[open].end, t_[b_ - 1].end, std::nullopt});
    }

    const QString& s_;
    const std::vector<Token>& t_;
    size_t a_ = 0, b_ = 0;
};

} // namespace

QString hidePasswords(const QString& sql) {
    const std::vector<Token> tokens = tokenize(sql);
    Finder finder(sql, tokens);
    size_t start = 0;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        const bool end = i == tokens.size() || (tokens[i].kind == Kind::Punct && sql.at(tokens[i].start) == u';');
        if (!end) continue;
        if (i > start) finder.statement(start, i);
        start = i + 1;
    }
    std::vector<Span> spans = std::move(finder.spans);
    if (spans.empty()) return sql;
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.start < y.start; });

    QString out;
    out.reserve(sql.size());
    qsizetype at = 0;
    for (size_t i = 0; i < spans.size();) {
        qsizetype end = spans[i].end;
        const qsizetype begin = spans[i].start;
        const std::optional<QString> replacement = spans[i].replacement;
        // Spans that overlap (two rules finding one secret) become one mark.
        bool merged = false;
        for (++i; i < spans.size() && spans[i].start < end; ++i) {
            end = std::max(end, spans[i].end);
            merged = true;
        }
        out += QStringView(sql).sliced(at, begin - at);
        if (replacement && !merged) out += *replacement;
        else out += kHiddenPassword;
        at = end;
    }
    out += QStringView(sql).sliced(at);
    return out;
}

bool hidePasswordsInStoredQueries(QStringList& history, QStringList& favorites) {
    bool changed = false;
    for (qsizetype i = 1; i < history.size(); ++i) {
        const QString hidden = hidePasswords(history.at(i));
        if (hidden == history.at(i)) continue;
        history[i] = hidden;
        changed = true;
    }
    for (qsizetype i = 1; i < favorites.size(); ++i) {
        const QString query = queryFavoriteQuery(favorites.at(i));
        const QString hidden = hidePasswords(query);
        if (hidden == query) continue;
        favorites[i] = makeQueryFavorite(queryFavoriteName(favorites.at(i)), hidden);
        changed = true;
    }
    return changed;
}

} // namespace varo
