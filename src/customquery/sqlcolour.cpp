#include "customquery/sqlcolour.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace varo {

namespace RichTextModule {

QString keywordText();
QString datatypeText();
QString functionText();

// Built from the start, so text coloured before any window has opened is coloured too.
QStringList keywords = keywordText().split(u',');
QStringList datatypes = datatypeText().split(u',');
QStringList mysqlfxns = functionText().split(u',');

// The texts are used exactly as they are: a few items carry a blank ("JOIN ", "WHEN ", "not like")
// and a few are not words a server knows ("BINAR", "sintr"); changing them would change what the
// editor colours.
QString keywordText() {
    return QStringLiteral(
        "ADD,ALL,ALTER,ANALYZE,AND,AS,ASC,ASENSITIVE,BEFORE,BETWEEN,BIGINT,BINAR,BLOB,BOTH,BY,CALL,CASCADE,CASE,CHANGE,CHAR,CHARACTER,CHARSET,CHECK,COLLATE,COLUMN,CONDITION,CONSTRAINT,CONTINUE,CONVERT,CREATE,CROSS,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,DATABASE,DATABASES,DAY_HOUR,DAY_MICROSECOND,DAY_MINUTE,DAY_SECOND,DEC,DECIMAL,DECLARE,DEFAULT,DELAYED,DELETE,DESC,DESCRIBE,DETERMINISTIC,DISTINCT,DISTINCTROW,DIV,DOUBLE,DROP,DUAL,EACH,ELSE,ELSEIF,ENCLOSED,ESCAPED,EXISTS,EXIT,EXPLAIN,FALSE,FETCH,FLOAT,FLOAT4,FLOAT8,FOR,FORCE,FOREIGN,FROM,FULLTEXT,GRANT,GROUP,HAVING,HIGH_PRIORITY,HOUR_MICROSECOND,HOUR_MINUTE,HOUR_SECOND,IF,IGNORE,IN,INDEX,INFILE,INNER,INOUT,INSENSITIVE,INSERT,INT,INT1,INT2,INT3,INT4,INT8,INTEGER,INTERVAL,INTO,IS,ITERATE,JOIN ,KEY,KEYS,KILL,LEADING,LEAVE,LEFT,LIKE,LIMIT,LINES,LOAD,LOCALTIME,LOCALTIMESTAMP,LOCK,LONG,LONGBLOB,LONGTEXT,LOOP,LOW_PRIORITY,MATCH,MEDIUMBLOB,MEDIUMINT,MEDIUMTEXT,MIDDLEINT,MINUTE_MICROSECOND,MINUTE_SECOND,MOD,MODIFIES,NATURAL,NOT,NO_WRITE_TO_BINLOG,NULL,NUMERIC,ON,OPTIMIZE,OPTION,OPTIONALLY,OR,ORDER,OUT,OUTER,OUTFILE,PRECISION,PRIMARY,PROCEDURE,PURGE,RAID0,READ,READS,REAL,REFERENCES,REGEXP,RELEASE,RENAME,REPEAT,REPLACE,REQUIRE,RESTRICT,RETURN,REVOKE,RIGHT,RLIKE,SCHEMA,SCHEMAS,SECOND_MICROSECOND,SELECT,SENSITIVE,SEPARATOR,SET,SHOW,SMALLINT,SONAME,SPATIAL,SPECIFIC,SQL,SQLEXCEPTION,SQLSTATE,SQLWARNING,SQL_BIG_RESULT,SQL_CALC_FOUND_ROWS,SQL_SMALL_RESULT,SSL,STARTING,STRAIGHT_JOIN,TABLE,TERMINATED,THEN,TINYBLOB,TINYINT,TINYTEXT,TO,TRAILING,TRIGGER,TRUE,UNDO,UNION,UNIQUE,UNLOCK,UNSIGNED,UPDATE,USAGE,USE,USING,UTC_DATE,UTC_TIME,UTC_TIMESTAMP,VALUES,VARBINARY,VARCHAR,VARCHARACTER,VARYING,WHEN ,WHERE,WHILE,WITH,WRITE,X509,XOR,YEAR_MONTH,ZEROFILL");
}

QString datatypeText() {
    return QStringLiteral(" tinyint, smallint, mediumint, int, bigint, float, real, double, numeric, decimal, date, timestamp, time, datetime, char, varchar, binary, varbinary, tinyblob, blob, mediumblob, longblob, tinytext, text, mediumtext, longtext, enum");
}

QString functionText() {
    return QStringLiteral(
        "ascii,bin,bitlength,char_length,char,character_length,concat_ws,concat,elt,export_set,field,dinf_in_set,format,hex,insert,sintr,lcase,left,length,like,load_file,locate,lower,lpad,ltrim,make_set,match,mid,not like,not regexp,octet_length,ord,position,quote,regexp,repeat,rreplace,reverse,right,rlike,rpad,rtrim,soundex,soundslike,space,strcmp,substr,substring_index,substring,trim,ucase,unhex,upper,abs,acos,asin,atan2,atan,ceil,ceiling,conv,cos,cot,crc32,degrees,div,exp,floor,ln,log10,log2,log,mod,oct,pi,pow,power,radians,rand,round,sign,sin,sqrt,truncate,MIN,MAX,AVG,SUM,cast,convert");
}

namespace {
// Bumped by every rebuild, so the search tables follow the lists.
int listGeneration = 0;
} // namespace

void Createkeylist() {
    keywords = keywordText().split(u',');
    ++listGeneration;
}

void Createfieldtypes() {
    datatypes = datatypeText().split(u',');
    ++listGeneration;
}

void Createfunctions() {
    mysqlfxns = functionText().split(u',');
    ++listGeneration;
}

} // namespace RichTextModule

quint32 sqlColourRgb(SqlColour colour) {
    switch (colour) {
    case SqlColour::Keyword: return 0x1834FF;
    case SqlColour::ColumnType: return 0x13A04B;
    case SqlColour::PrimaryKey: return 0xC8180E;
    case SqlColour::Function: return 0x7115DC;
    case SqlColour::Plain: break;
    }
    return 0;
}

namespace {

constexpr int kNone = -1;  // no character: before the text's start or after its end
constexpr int kBlank = u' ';
constexpr int kReturn = u'\r';

// The four passes, in their order, with their boundary rules.
struct Pass {
    SqlColour colour;
    bool (*before)(int c);
    bool (*after)(int c);
};

bool anything(int) { return true; }
bool keywordBefore(int c) { return c == kNone || c == kBlank || c == kReturn; }
bool wordAfter(int c) { return c == u')' || c == u'(' || c == kBlank || c == u',' || c == kReturn; }
bool functionBefore(int c) { return c == kBlank || c == kReturn || c == u','; }
bool functionAfter(int c) { return c == u'(' || c == kBlank || c == kReturn; }

const Pass kPasses[4] = {
    {SqlColour::Keyword, &keywordBefore, &wordAfter},
    {SqlColour::ColumnType, &anything, &wordAfter},
    {SqlColour::PrimaryKey, &anything, &anything},
    {SqlColour::Function, &functionBefore, &functionAfter},
};

char16_t folded(QChar c) { return c.toCaseFolded().unicode(); }

// All words of the four passes in one table: a trie per pass over a shared alphabet of the
// (case-folded, ASCII) characters the words are made of. Finding every word at every position
// this way gives the same hits as searching the text once per word, in one sweep.
class Matcher {
public:
    Matcher() {
        symbol_.fill(-1);
        const QList<QStringList> words = passWords();
        for (const QStringList& list : words)
            for (const QString& w : list)
                for (QChar c : w) {
                    const char16_t f = folded(c);
                    if (f < 128 && symbol_[f] < 0) symbol_[f] = qint8(symbols_++);
                }
        for (const QStringList& list : words) {
            Trie t;
            t.next.assign(symbols_, 0);
            t.length.assign(1, 0);
            for (const QString& w : list) add(t, w);
            tries_.push_back(std::move(t));
        }
    }

    // The alphabet position of each character of text, -1 for one that no word holds.
    std::vector<qint8> symbols(QStringView text) const {
        std::vector<qint8> out(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t f = folded(text[i]);
            out[size_t(i)] = f < 128 ? symbol_[f] : qint8(-1);
        }
        return out;
    }

    // Calls hit(length) for every word of pass p found at position i.
    template <typename Hit>
    void wordsAt(int p, const std::vector<qint8>& syms, size_t i, Hit&& hit) const {
        const Trie& t = tries_[size_t(p)];
        size_t node = 0;
        for (size_t j = i; j < syms.size(); ++j) {
            const int s = syms[j];
            if (s < 0) return;
            node = size_t(t.next[node * size_t(symbols_) + size_t(s)]);
            if (node == 0) return;
            if (t.length[node] > 0) hit(size_t(t.length[node]));
        }
    }

private:
    struct Trie {
        std::vector<qint32> next;    // nodes x symbols; 0 is "none" (the root is no child)
        std::vector<qint32> length;  // per node: the length of the word ending there, or 0
    };

    static QList<QStringList> passWords() {
        return {RichTextModule::keywords, RichTextModule::datatypes,
                {RichTextModule::kPrimaryKey, RichTextModule::kAutoIncrement}, RichTextModule::mysqlfxns};
    }

    void add(Trie& t, const QString& w) {
        if (w.isEmpty()) return;
        size_t node = 0;
        for (QChar c : w) {
            const char16_t f = folded(c);
            // A word with a character outside the alphabet could never be found as written here;
            // the built-in lists have none.
            if (f >= 128) return;
            const size_t slot = node * size_t(symbols_) + size_t(symbol_[f]);
            if (t.next[slot] == 0) {
                t.next[slot] = qint32(t.length.size());
                t.length.push_back(0);
                t.next.resize(t.next.size() + size_t(symbols_), 0);
            }
            node = size_t(t.next[slot]);
        }
        t.length[node] = qint32(w.size());
        longest_ = std::max(longest_, w.size());
    }

public:
    // The length of the longest word of the four passes.
    qsizetype longest() const { return longest_; }

private:
    std::array<qint8, 128> symbol_{};
    int symbols_ = 0;
    std::vector<Trie> tries_;
    qsizetype longest_ = 0;
};

const Matcher& matcher() {
    static int builtFor = -1;
    static std::unique_ptr<Matcher> m;
    if (!m || builtFor != RichTextModule::listGeneration) {
        m = std::make_unique<Matcher>();
        builtFor = RichTextModule::listGeneration;
    }
    return *m;
}

} // namespace

QList<SqlColour> sqlColours(QStringView text, SqlColourSpan span) {
    const size_t n = size_t(text.size());
    QList<SqlColour> colours(qsizetype(n), SqlColour::Plain);
    if (n == 0) return colours;
    const Matcher& m = matcher();
    const std::vector<qint8> syms = m.symbols(text);
    const int beforeText = span.startsText ? kNone : kReturn;
    const int afterText = span.endsText ? kNone : kReturn;
    for (int p = 0; p < 4; ++p) {
        const Pass& pass = kPasses[p];
        for (size_t i = 0; i < n; ++i) {
            if (syms[i] < 0) continue;
            const int before = i == 0 ? beforeText : text[qsizetype(i) - 1].unicode();
            m.wordsAt(p, syms, i, [&](size_t length) {
                const size_t end = i + length;
                const int after = end >= n ? afterText : text[qsizetype(end)].unicode();
                if (!pass.before(before) || !pass.after(after)) return;
                for (size_t k = i; k < end; ++k) colours[qsizetype(k)] = pass.colour;
            });
        }
    }
    return colours;
}

QList<SqlColour> sqlColoursAfterChange(QStringView before, const QList<SqlColour>& coloursBefore, QStringView text,
                                       SqlColourSpan span) {
    const qsizetype n = text.size(), m = before.size();
    if (coloursBefore.size() != m) return sqlColours(text, span);
    // What stayed: the longest common start and end (not overlapping in either text).
    qsizetype head = 0;
    const qsizetype shorter = std::min(n, m);
    while (head < shorter && text[head] == before[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && text[n - 1 - tail] == before[m - 1 - tail]) ++tail;
    if (head == n && head == m) return coloursBefore;
    // A hit covering character k depends on the characters from k - longest to k + longest
    // (the word and a neighbour on each side), so beyond that reach of the change every colour
    // is what it was. The characters recoloured are coloured within a stretch that reaches as
    // far again on either side, or to the text's edge, where the span tells what lies beyond.
    const qsizetype reach = matcher().longest() + 1;
    const qsizetype from = std::max<qsizetype>(0, head - reach), to = std::min(n, n - tail + reach);
    const qsizetype start = std::max<qsizetype>(0, from - reach), end = std::min(n, to + reach);
    const QList<SqlColour> stretch =
        sqlColours(text.sliced(start, end - start), {start == 0 ? span.startsText : false, end == n ? span.endsText : false});
    QList<SqlColour> colours(n);
    SqlColour* out = colours.data();
    out = std::copy_n(coloursBefore.constData(), from, out);
    out = std::copy_n(stretch.constData() + (from - start), to - from, out);
    std::copy_n(coloursBefore.constData() + (m - (n - to)), n - to, out);
    return colours;
}

QList<SqlColourRun> sqlColourRuns(QStringView text, SqlColourSpan span) { return sqlColourRuns(sqlColours(text, span)); }

QList<SqlColourRun> sqlColourRuns(const QList<SqlColour>& colours) {
    QList<SqlColourRun> runs;
    for (qsizetype i = 0; i < colours.size();) {
        const SqlColour c = colours.at(i);
        qsizetype j = i + 1;
        while (j < colours.size() && colours.at(j) == c) ++j;
        if (c != SqlColour::Plain) runs.append({i, j - i, c});
        i = j;
    }
    return runs;
}

} // namespace varo
