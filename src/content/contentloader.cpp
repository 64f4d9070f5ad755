/*
 * Runs a content SELECT or another read on a worker thread and brings its outcome back to the
 * loader's thread, where a number decides whether it still counts. Each start drops the previous
 * completion and takes the next number; launch and runRead then hand latest_ to their worker. A
 * SELECT comes back through its completion and deliver, a read through a queued connection. When
 * the limit depends on the table's row count, a read fetches the count first and the SELECT
 * follows under the same number.
 */
#include "content/contentloader.h"

#include <QLocale>

namespace varo {

namespace {

void registerTypes() {
    static const bool once = [] {
        qRegisterMetaType<varo::ContentResult>();
        return true;
    }();
    (void)once;
}

} // namespace

namespace {

// A worker that runs a piece of work of a load rather than one statement; its outcome only says
// that the work has ended.
class ReadThread : public PreemptiveThreadRB {
public:
    ReadThread(ServerPtr db, quint64 token, std::function<void()> work)
        : PreemptiveThreadRB(std::move(db), {}, token), work_(std::move(work)) {}

protected:
    // The outcome carries no rows: whatever work finds must travel through what it captured.
    Outcome body() override {
        work_();
        work_ = {};  // what it holds goes here, on its own thread
        Outcome o;
        o.ok = true;
        return o;
    }

private:
    std::function<void()> work_;
};

} // namespace

Outcome ContentlistboxThreadRB::body() {
    if (!db_) return PreemptiveThreadRB::body();
    return db_->runStoredBytes(QByteArrayView(querystring()));
}

// --- ContentResult -------------------------------------------------------------------------------

bool ContentResult::matches(const FieldSchemaClass& schema) const {
    if (qsizetype(fields.size()) != qsizetype(schema.fieldcount)) return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const mysqlFieldClass* f = schema.forColumn(int(i));
        if (!f || QString::fromUtf8(fields[i].name).compare(f->name, Qt::CaseInsensitive) != 0) return false;
    }
    return true;
}

QString rowCountText(qsizetype count) {
    if (count == 1) return QStringLiteral("1 Row returned");
    // Grouped by thousands with a comma whatever the user's locale, as the label always read.
    static const QLocale c = [] {
        // The C locale leaves group separators out by default; resetting the number options brings
        // them back, so 1234 reads 1,234.
        QLocale l(QLocale::C);
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    return c.toString(qlonglong(count)) + QStringLiteral(" Rows returned");
}

// --- CONTENTCOMPLETIONTIMER ----------------------------------------------------------------------

CONTENTCOMPLETIONTIMER::CONTENTCOMPLETIONTIMER(ContentlistboxThreadRB* task, ContentQuery query, ContentLoader* loader,
                                               std::optional<PagingFields> pagingFields)
    : CompletionTimerThreadRB(task, loader), query_(std::move(query)), loader_(loader),
      pagingFields_(std::move(pagingFields)) {}

void CONTENTCOMPLETIONTIMER::Run() {
    ContentResult r;
    r.token = token();
    r.query = query_;
    r.pagingFields = pagingFields_;
    const Outcome& o = outcome();
    // A statement that succeeds without a record set counts as failed here, with a text of its
    // own, so the branch below may use o.records.
    r.ok = o.ok && o.records;
    r.errorCode = o.errorCode;
    r.errorText = o.ok && !o.records ? QStringLiteral("The statement returned no rows.") : o.errorText;
    if (r.ok) {
        r.fields = o.records->fields();
        r.rows = o.records->shareRows();
    }
    loader_->deliver(std::move(r));
}

// --- ContentLoader -------------------------------------------------------------------------------

ContentLoader::ContentLoader(QObject* parent) : QObject(parent) { registerTypes(); }

ContentLoader::~ContentLoader() = default;

void ContentLoader::dropPair() {
    // deliver gets here from inside the timer's own Run, so the timer must outlive this call;
    // deleteLater leaves it until control is back in the event loop.
    if (CLTaskTimer_) CLTaskTimer_->deleteLater();
    CLTaskTimer_.clear();
    CLPreemptiveTask_.clear();
    reading_ = 0;
}

quint64 ContentLoader::start(const ServerPtr& db, ContentQuery query) {
    dropPair();
    latest_ = ++next_;
    launch(db, std::move(query), std::nullopt);
    return latest_;
}

void ContentLoader::launch(const ServerPtr& db, ContentQuery query, std::optional<PagingFields> pagingFields) {
    // The worker takes the statement before the query is moved into the timer, and it begins only
    // once the timer that receives its outcome exists.
    auto* worker = new ContentlistboxThreadRB(db, query.statement, latest_);
    CLPreemptiveTask_ = worker;
    CLTaskTimer_ = new CONTENTCOMPLETIONTIMER(worker, std::move(query), this, std::move(pagingFields));
    worker->begin();
}

quint64 ContentLoader::startRead(const ServerPtr& db, std::function<void()> work, std::function<void()> done) {
    dropPair();
    latest_ = ++next_;
    runRead(db, std::move(work), std::move(done));
    return latest_;
}

void ContentLoader::runRead(const ServerPtr& db, std::function<void()> work, std::function<void()> done) {
    reading_ = latest_;
    auto* worker = new ReadThread(db, latest_, std::move(work));
    // Queued to this thread; dropped with the loader if that goes first.
    connect(worker, &PreemptiveThreadRB::outcomeReady, this,
            [this, done = std::move(done)](quint64 token, const Outcome&) {
                // With read 4 running, a new start makes latest_ 5 and forget makes it 0, so done
                // is not called for 4 either way.
                if (token == 0 || token != latest_ || token != reading_) return;
                // Cleared before done runs: done may start another read, whose number a later
                // reset would wipe out.
                reading_ = 0;
                done();
            },
            Qt::QueuedConnection);
    worker->begin();
}

quint64 ContentLoader::startContentSelect(const ServerPtr& db, const QString& table, const ContentSearch& search,
                                          const QList<SortKey>& order, PagingFlags& flags, const PagingFields& fields,
                                          const RowLimit& limit, const QString& encodingName,
                                          const QByteArray& selectlist) {
    // The one-shot flag is used up here, before any worker starts, so a load that is replaced or
    // fails does not give it back.
    const LimitChoice choice = chooseLimit(!search.isEmpty(), flags, fields, limit);
    const QByteArray ordertext = orderText(order);
    const QList<SearchRow> rows = search.isEmpty() ? QList<SearchRow>{} : search.rows;
    const QByteArray where = search.where;
    // The statement once the clause is known; with the count, on the main thread when it is in.
    auto launchWith = [this, db, table, where, ordertext, rows, order, fields, encodingName, selectlist](LimitChoice limit) {
        // Runs after the caller has returned when a count comes first, which is why the inputs are
        // captured by value.
        const QByteArray statement = contentSelect(table, QByteArrayView(where), QByteArrayView(ordertext),
                                                   QByteArrayView(limit.clause), QByteArrayView(selectlist));
        const PagingFields after = limit.writeFields ? *limit.writeFields : fields;
        launch(db, makeContentQuery(statement, encodingName, table, rows, order, limit, after), limit.writeFields);
    };
    dropPair();
    latest_ = ++next_;
    if (!choice.needsCount || !db) {
        // Without a connection the load fails on its worker like any other; no count is tried.
        LimitChoice limitNow = choice;
        if (limitNow.needsCount) applyRowCount(limitNow, std::nullopt);
        launchWith(limitNow);
        return latest_;
    }
    // Shared by both callbacks: the worker writes the count, and the completion reads it after the
    // work has ended.
    auto count = std::make_shared<std::optional<qint64>>();
    runRead(db, [db, table, count] { *count = tableRowCount(*db, table); },
            [limit = choice, count, launchWith]() mutable {
                applyRowCount(limit, *count);
                launchWith(limit);
            });
    return latest_;
}

// No load is numbered 0, since next_ is raised before use, so nothing in flight can match; next_
// itself stays, so no old number comes back.
void ContentLoader::forget() {
    dropPair();
    latest_ = 0;
}

void ContentLoader::deliver(ContentResult result) {
    // A replaced or forgotten load ends here, whatever it read.
    if (result.token == 0 || result.token != latest_) return;
    // The pair goes before the signal, so a slot sees isLoading as false and may start a new load
    // without having it dropped here.
    dropPair();
    emit loaded(result);
}

} // namespace varo
