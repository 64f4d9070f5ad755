#include "content/contentloader.h"

#include <QLocale>

#include <condition_variable>
#include <mutex>

namespace varo {

namespace {

struct WorkerCount {
    std::mutex m;
    std::condition_variable cv;
    int running = 0;
};

WorkerCount& workers() {
    static WorkerCount w;
    return w;
}

void registerTypes() {
    static const bool once = [] {
        qRegisterMetaType<varo::Outcome>();
        qRegisterMetaType<varo::ContentResult>();
        return true;
    }();
    (void)once;
}

} // namespace

// --- PreemptiveThreadRB ------------------------------------------------------------------------

PreemptiveThreadRB::PreemptiveThreadRB(ServerPtr db, QByteArray querystring, quint64 token)
    : db_(std::move(db)), querystring_(std::move(querystring)), token_(token) {
    registerTypes();
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

PreemptiveThreadRB::~PreemptiveThreadRB() { wait(); }

void PreemptiveThreadRB::begin() {
    {
        std::lock_guard lock(workers().m);
        ++workers().running;
    }
    start(QThread::NormalPriority);
}

int PreemptiveThreadRB::runningCount() {
    std::lock_guard lock(workers().m);
    return workers().running;
}

bool PreemptiveThreadRB::waitForAll(QDeadlineTimer deadline) {
    std::unique_lock lock(workers().m);
    const auto done = [] { return workers().running == 0; };
    if (deadline.isForever()) {
        workers().cv.wait(lock, done);
        return true;
    }
    return workers().cv.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), done);
}

Outcome PreemptiveThreadRB::body() {
    if (!db_) {
        Outcome o;
        o.errorText = QStringLiteral("Not connected to a server");
        return o;
    }
    return db_->run(QByteArrayView(querystring_));
}

void PreemptiveThreadRB::run() {
    Outcome outcome = body();
    emit outcomeReady(token_, outcome);
    // The outcome is on its way; the connection is the receiver's business now.
    db_.reset();
    std::lock_guard lock(workers().m);
    --workers().running;
    workers().cv.notify_all();
}

Outcome ContentlistboxThreadRB::body() {
    if (!db_) return PreemptiveThreadRB::body();
    return db_->runStoredBytes(QByteArrayView(querystring()));
}

// --- CompletionTimerThreadRB -------------------------------------------------------------------

CompletionTimerThreadRB::CompletionTimerThreadRB(PreemptiveThreadRB* task, QObject* parent)
    : QObject(parent), task_(task), token_(task->token()), qstring_(task->querystring()) {
    // The worker lives on the main thread as an object and emits from its own thread, so the
    // outcome crosses as a queued event; it is dropped with this object if that goes first.
    connect(task, &PreemptiveThreadRB::outcomeReady, this, &CompletionTimerThreadRB::receive, Qt::QueuedConnection);
}

void CompletionTimerThreadRB::receive(quint64 token, const Outcome& outcome) {
    if (finished_ || token != token_) return;
    finished_ = true;
    rs_ = outcome;
    task_.clear();
    Run();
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
        QLocale l(QLocale::C);
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    return c.toString(qlonglong(count)) + QStringLiteral(" Rows returned");
}

// --- CONTENTCOMPLETIONTIMER ----------------------------------------------------------------------

CONTENTCOMPLETIONTIMER::CONTENTCOMPLETIONTIMER(ContentlistboxThreadRB* task, ContentQuery query, ContentLoader* loader)
    : CompletionTimerThreadRB(task, loader), query_(std::move(query)), loader_(loader) {}

void CONTENTCOMPLETIONTIMER::Run() {
    ContentResult r;
    r.token = token();
    r.query = query_;
    const Outcome& o = outcome();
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
    if (CLTaskTimer_) CLTaskTimer_->deleteLater();
    CLTaskTimer_.clear();
    CLPreemptiveTask_.clear();
}

quint64 ContentLoader::start(const ServerPtr& db, ContentQuery query) {
    dropPair();
    latest_ = ++next_;
    auto* worker = new ContentlistboxThreadRB(db, query.statement, latest_);
    CLPreemptiveTask_ = worker;
    CLTaskTimer_ = new CONTENTCOMPLETIONTIMER(worker, std::move(query), this);
    worker->begin();
    return latest_;
}

ContentLoader::Started ContentLoader::startContentSelect(const ServerPtr& db, const QString& table,
                                                          const ContentSearch& search, const QList<SortKey>& order,
                                                          PagingFlags& flags, const PagingFields& fields,
                                                          const RowLimit& limit, const QString& encodingName) {
    Started started;
    ContentSelect select;
    const QByteArray ordertext = orderText(order);
    if (db) {
        select = buildContentSelect(*db, table, QByteArrayView(search.where), QByteArrayView(ordertext), flags, fields, limit);
    } else {
        // Without a connection the load fails on its worker like any other; no count is tried.
        select.limit = chooseLimit(!search.isEmpty(), flags, fields, limit);
        applyRowCount(select.limit, std::nullopt);
        select.fields = fields;
        select.statement = contentSelect(table, QByteArrayView(search.where), QByteArrayView(ordertext),
                                         QByteArrayView(select.limit.clause));
    }
    started.statement = select.statement;
    started.fields = select.fields;
    started.token = start(db, makeContentQuery(select.statement, encodingName, table,
                                               search.isEmpty() ? QList<SearchRow>{} : search.rows, order,
                                               select.limit, select.fields));
    return started;
}

void ContentLoader::forget() {
    dropPair();
    latest_ = 0;
}

void ContentLoader::deliver(ContentResult result) {
    // A replaced or forgotten load ends here, whatever it read.
    if (result.token == 0 || result.token != latest_) return;
    dropPair();
    emit loaded(result);
}

} // namespace varo
