#pragma once
// Running a content SELECT off the main thread and handing its rows to the window.
//
// The load runs on a statement worker (platform/statementworker.h).
//
// Every content load carries a number. The window's loader drops any result whose number is not
// its latest, so a load that a newer load replaced, or that the window gave up because the
// table changed or the window closed, never fills the grid. The grid's store is built on the
// worker as the rows arrive (the record set's own store, shared, never copied); everything the
// grid shows is derived from it on the main thread.
#include "content/contentquery.h"
#include "content/contentselect.h"
#include "content/fieldschema.h"
#include "platform/mysqlserver.h"
#include "platform/statementworker.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace varo {

// What one content load gives the window.
struct ContentResult {
    quint64 token = 0;
    ContentQuery query;                // the statement and what it was built from
    bool ok = false;
    unsigned errorCode = 0;
    QString errorText;                 // the server's text of a failed SELECT
    std::vector<FieldInfo> fields;     // the result's columns
    std::shared_ptr<RowStore> rows;    // the record set's own store; set when ok
    // The paging fields as the last-N rule wrote them (the rows it asked for); nothing when the
    // load left the fields as they were.
    std::optional<PagingFields> pagingFields;

    qsizetype rowCount() const { return rows ? rows->rowCount() : 0; }
    // True when the result has the schema's columns, by name and in order; false when the table
    // changed after its schema was read.
    bool matches(const FieldSchemaClass& schema) const;
};

// "0 Rows returned", "1 Row returned", "1,234 Rows returned".
QString rowCountText(qsizetype count);

// The content worker: runs the content SELECT, its rows read as the table stores them, so the
// grid's cells are the stored bytes that the chosen text encoding reads.
class ContentlistboxThreadRB : public PreemptiveThreadRB {
    Q_OBJECT
public:
    using PreemptiveThreadRB::PreemptiveThreadRB;

protected:
    Outcome body() override;
};

class ContentLoader;

// The content pair's completion: turns the outcome into a ContentResult for its loader.
class CONTENTCOMPLETIONTIMER : public CompletionTimerThreadRB {
    Q_OBJECT
public:
    CONTENTCOMPLETIONTIMER(ContentlistboxThreadRB* task, ContentQuery query, ContentLoader* loader,
                           std::optional<PagingFields> pagingFields = std::nullopt);

protected:
    void Run() override;

private:
    ContentQuery query_;
    ContentLoader* loader_;
    std::optional<PagingFields> pagingFields_;
};

// The window's content loads. One per main window, on the main thread.
class ContentLoader : public QObject {
    Q_OBJECT
public:
    explicit ContentLoader(QObject* parent = nullptr);
    ~ContentLoader() override;

    // Starts query.statement on db and returns the load's number. A load still running goes on
    // to its end (the connection serves it first) but its rows are never delivered.
    quint64 start(const ServerPtr& db, ContentQuery query);
    // The content SELECT of one load, built and started: the LIMIT chosen by the paging flags
    // (the flag consumed is cleared now) and the row-limit preference, the query recorded with
    // what it was built from; selectlist as contentSelect takes it. When the last-N rule needs
    // the table's row count, the count runs first on the load's worker thread, never on this one.
    // Returns the load's number; the statement comes with its result.
    quint64 startContentSelect(const ServerPtr& db, const QString& table, const ContentSearch& search,
                               const QList<SortKey>& order, PagingFlags& flags, const PagingFields& fields,
                               const RowLimit& limit, const QString& encodingName,
                               const QByteArray& selectlist = QByteArrayLiteral("*"));
    // Another read of a load, such as the fields of a table just chosen: work runs on a thread of
    // its own (it may use the connection, never a window), then done runs on this thread, unless
    // a newer load or forget() came first. It counts as the latest load while it runs. Returns
    // its number.
    quint64 startRead(const ServerPtr& db, std::function<void()> work, std::function<void()> done);

    // Gives up the latest load: its rows will not be delivered. For a change of table or
    // database, and when the window closes.
    void forget();

    quint64 latestToken() const { return latest_; }
    // The latest load has been started and has not delivered yet.
    bool isLoading() const { return !CLTaskTimer_.isNull() || (reading_ != 0 && reading_ == latest_); }

    ContentlistboxThreadRB* CLPreemptiveTask() const { return CLPreemptiveTask_; }
    CONTENTCOMPLETIONTIMER* CLTaskTimer() const { return CLTaskTimer_; }

signals:
    // The latest load's result, once; a failed SELECT arrives here too, with its error.
    void loaded(const varo::ContentResult& result);

private:
    friend class CONTENTCOMPLETIONTIMER;
    void deliver(ContentResult result);

    // The latest load's content SELECT on its worker, under the load's number.
    void launch(const ServerPtr& db, ContentQuery query, std::optional<PagingFields> pagingFields);
    // A read on its worker, under the latest load's number.
    void runRead(const ServerPtr& db, std::function<void()> work, std::function<void()> done);

    quint64 next_ = 0;
    quint64 latest_ = 0;
    quint64 reading_ = 0;  // the number of the read running, if any
    QPointer<ContentlistboxThreadRB> CLPreemptiveTask_;
    // A child of the loader, so no completion outlives it.
    QPointer<CONTENTCOMPLETIONTIMER> CLTaskTimer_;
    void dropPair();
};

} // namespace varo

Q_DECLARE_METATYPE(varo::ContentResult)
