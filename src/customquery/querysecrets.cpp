#include "customquery/querysecrets.h"

#include "customquery/queryhistory.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace varo {

namespace {

enum class Kind { Word, QuotedName, String, Number, Punct, Mark };

struct Token {
    Kind kind;
    qsizetype start;
    qsizetype end;  // one past the last character
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80; }

// From the opening quote at i, one past the closing one; the text's end when it is never closed.
// A backslash escapes the next character and a doubled quote stands for one, as in the server's
// default mode (see endsEarlierWithoutEscapes for NO_BACKSLASH_ESCAPES).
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

struct Tokens {
    std::vector<Token> tokens;
    // The openings and closings of executable comments: a mark never swallows one, or the text
    // around it would be read differently the next time.
    std::vector<Token> commentMarks;
};

// The tokens the server would see: comments are left out, except that the text of an executable
// comment (/*! … */, /*M! … */) is read as the statement it is.
Tokens tokenize(const QString& s) {
    Tokens out;
    std::vector<Token>& tokens = out.tokens;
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
        } else if (QStringView(s).sliced(i).startsWith(kHiddenPassword)) {
            // A mark of an earlier hiding is one token, so that hiding again reads the text alike.
            tokens.push_back({Kind::Mark, i, i + kHiddenPassword.size()});
            i += kHiddenPassword.size();
        } else if (c == u'#') {
            i = lineEnd(i);
        } else if (c == u'-' && next == u'-' && (i + 2 >= n || s.at(i + 2).isSpace() || s.at(i + 2).unicode() < 32)) {
            i = lineEnd(i);
        } else if (c == u'/' && next == u'*') {
            if (i + 2 < n && (s.at(i + 2) == u'!' || (s.at(i + 2) == u'M' && i + 3 < n && s.at(i + 3) == u'!'))) {
                const qsizetype open = i;
                i += s.at(i + 2) == u'!' ? 3 : 4;
                while (i < n && s.at(i).isDigit()) ++i;
                out.commentMarks.push_back({Kind::Punct, open, i});
                inExecutableComment = true;
            } else {
                const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
                i = close < 0 ? n : close + 2;
            }
        } else if (c == u'*' && next == u'/' && inExecutableComment) {
            out.commentMarks.push_back({Kind::Punct, i, i + 2});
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
            // X'…', B'…' and N'…' are literals written with their introducer; a character set's
            // introducer (_utf8mb4 'x', _binary 0x…) may stand apart from its literal.
            const bool letter = word.size() == 1 && QStringLiteral("xXbBnN").contains(word.front());
            qsizetype k = j;
            if (word.front() == u'_' && word.size() > 1) {
                while (k < n && s.at(k).isSpace()) ++k;
                // _latin1 X'…', _binary b'…'
                if (k + 1 < n && QStringLiteral("xXbB").contains(s.at(k)) && s.at(k + 1) == u'\'') ++k;
            }
            if ((letter || word.front() == u'_') && k < n && s.at(k) == u'\'') {
                const qsizetype end = stringEnd(s, k);
                tokens.push_back({Kind::String, i, end});
                i = end;
            } else if (word.front() == u'_' && word.size() > 1 && k < n && (s.at(k) == u'"' || s.at(k).isDigit())) {
                qsizetype end = k;
                if (s.at(k) == u'"') end = stringEnd(s, k);
                else
                    while (end < n && isWordChar(s.at(end))) ++end;
                tokens.push_back({s.at(k) == u'"' ? Kind::String : Kind::Number, i, end});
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
    return out;
}

// The text the server makes of a literal token: a string's value with its escapes read, the
// bytes of a hex or bit literal, nothing for a plain number.
QString literalValue(const QString& s, const Token& t) {
    QStringView text = QStringView(s).sliced(t.start, t.end - t.start);
    if (text.startsWith(u'_')) {
        qsizetype k = 1;
        while (k < text.size() && isWordChar(text.at(k))) ++k;
        text = text.sliced(k).trimmed();
    }
    if (text.isEmpty()) return {};
    const QChar first = text.front().toUpper();
    auto bytesOf = [](QStringView digits, int base) {
        const qsizetype per = base == 16 ? 2 : 8;
        QString padded = digits.toString();
        padded.prepend(QString((per - padded.size() % per) % per, u'0'));
        QByteArray bytes;
        for (qsizetype k = 0; k < padded.size(); k += per) bytes += char(QStringView(padded).sliced(k, per).toUInt(nullptr, base));
        return QString::fromLatin1(bytes);
    };
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) return bytesOf(text.sliced(2), 16);
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'b' || text.at(1) == u'B')) return bytesOf(text.sliced(2), 2);
    if (text.size() > 1 && text.at(1) == u'\'' && (first == u'X' || first == u'B')) {
        QStringView digits = text.sliced(2);
        if (digits.endsWith(u'\'')) digits.chop(1);
        return bytesOf(digits, first == u'X' ? 16 : 2);
    }
    if (text.front().isDigit()) return {};
    const qsizetype open = text.indexOf(QRegularExpression(QStringLiteral("['\"]")));
    if (open < 0) return {};
    const QChar quote = text.at(open);
    QString out;
    for (qsizetype k = open + 1; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c == u'\\' && k + 1 < text.size()) {
            const QChar e = text.at(++k);
            out += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e == u'0' ? QChar(u'\0') : e;
        } else if (c == quote) {
            if (k + 1 < text.size() && text.at(k + 1) == quote) out += text.at(++k);
            else break;
        } else {
            out += c;
        }
    }
    return out;
}

// Whether the string literal holds a backslash before its own quote, where a session under
// NO_BACKSLASH_ESCAPES would end it: from there on the two modes read the text differently.
bool endsEarlierWithoutEscapes(const QString& s, const Token& t) {
    const QStringView text = QStringView(s).sliced(t.start, t.end - t.start);
    const qsizetype open = text.indexOf(QRegularExpression(QStringLiteral("['\"]")));
    if (open < 0) return false;
    const QChar quote = text.at(open);
    // The last character is the closing quote: one escaped backslash before it ends both readings.
    for (qsizetype k = open + 1; k + 2 < text.size(); ++k)
        if (text.at(k) == u'\\' && text.at(k + 1) == quote) return true;
    return false;
}

bool isHexOrBitNumber(const QString& s, const Token& t) {
    if (t.kind != Kind::Number) return false;
    QStringView text = QStringView(s).sliced(t.start, t.end - t.start);
    if (text.startsWith(u'_')) return true;  // an introducer makes a string of what follows
    return text.size() > 2 && text.at(0) == u'0' && QStringLiteral("xXbB").contains(text.at(1));
}

// Whether the text speaks of a password anywhere: in its words, its names, its comments, or in
// what its literals hold, also once the server has joined or unescaped them (so that a
// statement built in a variable, or spelled across CONCAT's pieces, counts as well).
bool carriesSecret(const QString& s, const std::vector<Token>& tokens) {
    static const QRegularExpression word(QStringLiteral("PASSWORD|IDENTIFIED"), QRegularExpression::CaseInsensitiveOption);
    if (s.contains(word)) return true;
    QString joined;
    for (const Token& t : tokens)
        if (t.kind == Kind::String || isHexOrBitNumber(s, t)) joined += literalValue(s, t);
    return joined.contains(word);
}

struct Span {
    qsizetype start;
    qsizetype end;
};

// The secrets that stand where no quotes mark them (a password typed bare or as a number, the
// expression given to PASSWORD()), wherever they appear in a statement: at its start, in a
// compound statement's body, a handler, a CASE or a FOR loop alike.
class Finder {
public:
    Finder(const QString& s, const std::vector<Token>& t) : s_(s), t_(t) {}

    // The secrets of the statement of tokens [a, b).
    void statement(size_t a, size_t b) {
        b_ = b;
        bool identified = false;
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
            } else if (w.endsWith(u"PASSWORD")) {
                // SET PASSWORD [FOR account] = …, MASTER_PASSWORD = …, PASSWORD '…' of a server's options.
                size_t k = i + 1;
                if (word(k) == u"FOR") {
                    while (k < b && !punct(k, u'=')) ++k;
                    if (k == b) continue;
                }
                if (punct(k, u'=')) ++k;
                if (literal(k)) secretAt(k);
            }
        }
    }

    std::vector<Span> spans;

private:
    QString word(size_t i) const {
        if (i >= b_ || t_[i].kind != Kind::Word) return {};
        return s_.sliced(t_[i].start, t_[i].end - t_[i].start).toUpper();
    }
    bool punct(size_t i, char16_t c) const { return i < b_ && t_[i].kind == Kind::Punct && s_.at(t_[i].start) == c; }
    bool literal(size_t i) const { return i < b_ && (t_[i].kind == Kind::String || t_[i].kind == Kind::Number); }

    // The literal at i, with the string literals right behind it that the server joins to it.
    void secretAt(size_t i) {
        size_t j = i;
        if (t_[i].kind == Kind::String)
            while (j + 1 < b_ && t_[j + 1].kind == Kind::String) ++j;
        spans.push_back({t_[i].start, t_[j].end});
    }

    // Everything between the parenthesis at open and its partner; to the statement's end when
    // the partner is missing.
    void functionArgument(size_t open) {
        int depth = 0;
        for (size_t j = open; j < b_; ++j) {
            if (punct(j, u'(')) ++depth;
            else if (punct(j, u')') && --depth == 0) {
                if (j > open + 1) spans.push_back({t_[open].end, t_[j].start});
                return;
            }
        }
        if (b_ > open + 1) spans.push_back({t_[open].end, t_[b_ - 1].end});
    }

    const QString& s_;
    const std::vector<Token>& t_;
    size_t b_ = 0;
};

} // namespace

QString hidePasswords(const QString& sql) {
    const Tokens lexed = tokenize(sql);
    const std::vector<Token>& tokens = lexed.tokens;
    // Recognising each way of writing a password would always miss one, so a text that speaks
    // of passwords at all keeps none of its literals; one that does not is kept as typed.
    if (!carriesSecret(sql, tokens)) return sql;
    Finder finder(sql, tokens);
    size_t start = 0;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        const bool end = i == tokens.size() || (tokens[i].kind == Kind::Punct && sql.at(tokens[i].start) == u';');
        if (!end) continue;
        if (i > start) finder.statement(start, i);
        start = i + 1;
    }
    std::vector<Span> spans = std::move(finder.spans);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::String || isHexOrBitNumber(sql, t)) {
            // The strings that the server joins into one value become one mark.
            while (tokens[i].kind == Kind::String && i + 1 < tokens.size() && tokens[i + 1].kind == Kind::String) ++i;
            spans.push_back({t.start, tokens[i].end});
        }
    }
    // The session's sql_mode is not known here: from a literal that NO_BACKSLASH_ESCAPES would
    // end earlier, whatever follows may be a literal or a bare word of either reading, so all of
    // it is hidden.
    for (const Token& t : tokens)
        if (t.kind == Kind::String && endsEarlierWithoutEscapes(sql, t)) {
            spans.push_back({t.start, sql.size()});
            break;
        }
    if (spans.empty()) return sql;
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.start < y.start; });

    QString out;
    out.reserve(sql.size());
    qsizetype at = 0;
    auto mark = lexed.commentMarks.begin();
    for (size_t i = 0; i < spans.size();) {
        const qsizetype begin = spans[i].start;
        qsizetype end = spans[i].end;
        // Spans that overlap (two rules finding one secret) become one mark.
        for (++i; i < spans.size() && spans[i].start < end; ++i) end = std::max(end, spans[i].end);
        out += QStringView(sql).sliced(at, begin - at);
        out += kHiddenPassword;
        for (; mark != lexed.commentMarks.end() && mark->start < end; ++mark)
            if (mark->start >= begin) {
                const QStringView delimiter = QStringView(sql).sliced(mark->start, mark->end - mark->start);
                out += delimiter;
                // An opening's version number must not run on into what follows the mark.
                if (delimiter.startsWith(u"/*")) out += u' ';
            }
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
