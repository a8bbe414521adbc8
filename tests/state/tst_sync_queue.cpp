// The pending-change queue: mark rules and their invariants, batches and restoring failures,
// and the JSON form kept in the offline cache.
#include "models/json.h"
#include "state/sync_queue.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Applies "created:t1 deleted:t1 dirty:t2" style steps to the task kind.
void apply(PendingSyncQueue &queue, const QStringList &steps)
{
    for (const QString &step : steps) {
        // The id is everything after the first colon, so "dirty:" gives the word "dirty" and an
        // empty id, which the empty-id row relies on.
        const QString op = step.section(u':', 0, 0);
        const QString id = step.section(u':', 1);
        // An unknown word ends in qFatal, which aborts the run: a typo in a data row can't pass as
        // a step that does nothing.
        if (op == u"dirty")
            queue.markTaskDirty(id);
        else if (op == u"created")
            queue.markTaskCreated(id);
        else if (op == u"deleted")
            queue.markTaskDeleted(id);
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

QByteArray jsonText(const PendingSyncQueue &queue)
{
    // The document is here for its allocator, which backs the value built by toJson. The text has
    // to be made while doc is alive, so return the bytes and not the JSON value.
    rapidjson::Document doc;
    return Json::toCompactText(queue.toJson(doc.GetAllocator()));
}

QByteArray emptyQueueJson()
{
    // Compared byte by byte with the queue's output, so the order of the ten keys counts, and a
    // set without ids must be written as an empty array instead of being left out.
    return R"({"dirtyFolderIds":[],"deletedFolderIds":[],"createdLocallyFolderIds":[],"dirtyListIds":[],)"
           R"("deletedListIds":[],"createdLocallyListIds":[],"dirtyTaskIds":[],"deletedTaskIds":[],)"
           R"("createdLocallyTaskIds":[],"dirtyPrefKeys":[]})";
}

void verifyInvariants(const PendingSyncQueue &q)
{
    // Two rules per kind: an id is not both dirty and deleted, and a created id is also dirty.
    // Together they keep created and deleted apart as well. Preference keys have one set, so there
    // is nothing to compare for them.
    const auto check = [](const OrderedIdSet &dirty, const OrderedIdSet &deleted,
                          const OrderedIdSet &created) {
        for (const QString &id : dirty.values())
            QVERIFY2(!deleted.contains(id), qPrintable(id));
        for (const QString &id : created.values())
            QVERIFY2(dirty.contains(id), qPrintable(id));
    };
    check(q.dirtyFolderIds(), q.deletedFolderIds(), q.createdLocallyFolderIds());
    check(q.dirtyListIds(), q.deletedListIds(), q.createdLocallyListIds());
    check(q.dirtyTaskIds(), q.deletedTaskIds(), q.createdLocallyTaskIds());
}
} // namespace

// The test functions build their queue or set as a local, so no marks pass from one to the next
// and they can run alone or in another order.
class TstSyncQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the rows for a test through the slot of the same name with "_data" added, and
    // runs the test once per row. Rename the two together.
    void markSequences_data();
    void markSequences();
    void invariantsHoldForRandomMarks();
    void kindsAreIndependent();
    void pendingCountSkipsCreatedSets();
    void takeBatchMovesEverythingOut();
    void restoreFailed_data();
    void restoreFailed();
    void restoreFailedKeepsOrderAndPrefs();
    void jsonRoundTrip();
    void loadFromJsonSkipsBadValues_data();
    void loadFromJsonSkipsBadValues();
    void orderedSetKeepsOrderThroughRemovals();
};

void TstSyncQueue::markSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("dirty");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("created");

    // After two steps t1 is dirty and created. The backend has not heard of it, so deleting it
    // clears both marks and records no deletion.
    QTest::addRow("created then deleted leaves nothing")
        << QStringList {u"created:t1"_s, u"dirty:t1"_s, u"deleted:t1"_s} << QStringList() << QStringList()
        << QStringList();
    // Without a created mark the deletion has to be sent: t2 moves from dirty to deleted, and the
    // last step must not bring it back as dirty.
    QTest::addRow("deleted remote record, later dirty ignored")
        << QStringList {u"dirty:t2"_s, u"deleted:t2"_s, u"dirty:t2"_s} << QStringList()
        << QStringList {u"t2"_s} << QStringList();
    // A created mark, unlike a dirty one, does lift the deletion: t3 leaves the deleted set and
    // enters both dirty and created.
    QTest::addRow("created again after deletion")
        << QStringList {u"deleted:t3"_s, u"created:t3"_s} << QStringList {u"t3"_s} << QStringList()
        << QStringList {u"t3"_s};
    // The second "b" keeps its first place, and created:a adds "a" to the created set without
    // moving it in the dirty one, so the order stays b, a.
    QTest::addRow("marking twice keeps one entry in first order")
        << QStringList {u"dirty:b"_s, u"dirty:a"_s, u"dirty:b"_s, u"created:a"_s}
        << QStringList {u"b"_s, u"a"_s} << QStringList() << QStringList {u"a"_s};
    // Marking does not filter ids. Loading from JSON does: there an empty string is dropped.
    QTest::addRow("empty id is stored as given")
        << QStringList {u"dirty:"_s} << QStringList {QString()} << QStringList() << QStringList();
}

void TstSyncQueue::markSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, dirty);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, created);
    PendingSyncQueue queue;
    apply(queue, steps);
    QCOMPARE(queue.dirtyTaskIds().values(), dirty);
    QCOMPARE(queue.deletedTaskIds().values(), deleted);
    QCOMPARE(queue.createdLocallyTaskIds().values(), created);
    // Created ids are left out of the expectation because they are dirty too and so already
    // counted.
    QCOMPARE(queue.hasPendingChanges(), !dirty.isEmpty() || !deleted.isEmpty());
    // isTaskDirty also answers true for a deleted task, so it means "has an unsent change" and is
    // not the same as membership in dirtyTaskIds().
    for (const QString &id : dirty + deleted)
        QVERIFY(queue.isTaskDirty(id));
    for (const QString &id : deleted)
        QVERIFY(queue.isTaskDeleted(id));
}

void TstSyncQueue::invariantsHoldForRandomMarks()
{
    // The fixed seed gives the same marks on every run, so the step number in a failure message
    // can be reproduced.
    QRandomGenerator random(20250309);
    PendingSyncQueue queue;
    // Few ids make marks collide: 4 ids times 9 kinds of mark are 36 combinations, so 2000 steps
    // hit each about 55 times on average.
    const QStringList ids {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    for (int i = 0; i < 2000; ++i) {
        const QString id = ids.at(random.bounded(int(ids.size())));
        switch (random.bounded(9)) {
        case 0:
            queue.markFolderDirty(id);
            break;
        case 1:
            queue.markFolderCreated(id);
            break;
        case 2:
            queue.markFolderDeleted(id);
            break;
        case 3:
            queue.markListDirty(id);
            break;
        case 4:
            queue.markListCreated(id);
            break;
        case 5:
            queue.markListDeleted(id);
            break;
        case 6:
            queue.markTaskDirty(id);
            break;
        case 7:
            queue.markTaskCreated(id);
            break;
        default:
            queue.markTaskDeleted(id);
            break;
        }
        verifyInvariants(queue);
        // A failed QVERIFY2 returns just from the function it stands in, here the lambda inside
        // the helper. Without this test the loop would run on and the first bad step would not be
        // named.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(u"after step %1"_s.arg(i)));
    }
}

void TstSyncQueue::kindsAreIndependent()
{
    PendingSyncQueue queue;
    // One id is used for all three kinds on purpose: a set shared between kinds would show up as a
    // wrong answer below.
    queue.markFolderDeleted(u"x"_s);
    queue.markListCreated(u"x"_s);
    queue.markTaskDirty(u"x"_s);
    QVERIFY(queue.isFolderDeleted(u"x"_s));
    QVERIFY(queue.isListDirty(u"x"_s) && !queue.isListDeleted(u"x"_s));
    QVERIFY(queue.isTaskDirty(u"x"_s) && !queue.isTaskDeleted(u"x"_s));
    QVERIFY(!queue.isPrefDirty(u"x"_s));
}

void TstSyncQueue::pendingCountSkipsCreatedSets()
{
    PendingSyncQueue queue;
    QCOMPARE(queue.pendingCount(), 0);
    QVERIFY(!queue.hasPendingChanges());
    queue.markFolderDirty(u"f1"_s);
    queue.markTaskDeleted(u"t1"_s);
    queue.markPrefDirty(u"dark_mode"_s);
    QCOMPARE(queue.pendingCount(), 3);
    // l1 enters the dirty and the created set but is one change to send, so the count goes from 3
    // to 4, not 5.
    queue.markListCreated(u"l1"_s);
    QCOMPARE(queue.pendingCount(), 4);
    QVERIFY(queue.isPrefDirty(u"dark_mode"_s));
}

void TstSyncQueue::takeBatchMovesEverythingOut()
{
    PendingSyncQueue queue;
    QVERIFY(queue.takeBatch().isEmpty());

    queue.markTaskCreated(u"t1"_s);
    queue.markListDeleted(u"l1"_s);
    queue.markPrefDirty(u"smart_themes"_s);
    const SyncBatch batch = queue.takeBatch();
    QVERIFY(!batch.isEmpty());
    QCOMPARE(batch.dirtyTaskIds.values(), QStringList {u"t1"_s});
    QCOMPARE(batch.createdLocallyTaskIds.values(), QStringList {u"t1"_s});
    QCOMPARE(batch.deletedListIds.values(), QStringList {u"l1"_s});
    QCOMPARE(batch.dirtyPrefKeys.values(), QStringList {u"smart_themes"_s});
    // Comparing the whole JSON form checks all ten sets at once, including those the batch
    // assertions above do not look at.
    QCOMPARE(jsonText(queue), emptyQueueJson());

    // Marks during the flush land in the queue, not in the running batch.
    queue.markTaskDirty(u"t2"_s);
    QCOMPARE(batch.dirtyTaskIds.size(), 1);
    QCOMPARE(queue.dirtyTaskIds().values(), QStringList {u"t2"_s});

    // Only created-locally ids left does not count as work.
    SyncBatch onlyCreated;
    // Filled by hand, because marking through the queue would make the id dirty as well and the
    // batch would no longer be empty.
    onlyCreated.createdLocallyFolderIds.insert(u"f1"_s);
    QVERIFY(onlyCreated.isEmpty());
}

void TstSyncQueue::restoreFailed_data()
{
    QTest::addColumn<QStringList>("before"); // marks before the batch is taken
    QTest::addColumn<QStringList>("duringFlush"); // marks while the flush runs
    QTest::addColumn<QStringList>("failedWrites");
    QTest::addColumn<QStringList>("failedDeletes");
    QTest::addColumn<QStringList>("dirty");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("created");

    // Both marks must return. If t1 came back as dirty alone, deleting it later would record a
    // deletion for a record the backend does not have.
    QTest::addRow("failed write goes back with its created mark")
        << QStringList {u"created:t1"_s} << QStringList() << QStringList {u"t1"_s} << QStringList()
        << QStringList {u"t1"_s} << QStringList() << QStringList {u"t1"_s};
    // The newer deletion outranks the failed write: putting t4 back as dirty would leave it in
    // both sets.
    QTest::addRow("failed write of a task deleted meanwhile")
        << QStringList {u"dirty:t4"_s} << QStringList {u"deleted:t4"_s} << QStringList {u"t4"_s}
        << QStringList() << QStringList() << QStringList {u"t4"_s} << QStringList();
    // The created mark left with the batch, so the deletion is recorded for the backend.
    QTest::addRow("failed created write, deleted meanwhile")
        << QStringList {u"created:t5"_s} << QStringList {u"deleted:t5"_s} << QStringList {u"t5"_s}
        << QStringList() << QStringList() << QStringList {u"t5"_s} << QStringList();
    QTest::addRow("failed deletion wins over a later edit")
        << QStringList {u"deleted:t6"_s} << QStringList {u"created:t6"_s} << QStringList()
        << QStringList {u"t6"_s} << QStringList() << QStringList {u"t6"_s} << QStringList {u"t6"_s};
    // What is not reported as failed counts as done, so a and c are not put back.
    QTest::addRow("successful parts stay out")
        << QStringList {u"dirty:a"_s, u"dirty:b"_s, u"deleted:c"_s} << QStringList() << QStringList {u"b"_s}
        << QStringList() << QStringList {u"b"_s} << QStringList() << QStringList();
}

void TstSyncQueue::restoreFailed()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, duringFlush);
    QFETCH(QStringList, failedWrites);
    QFETCH(QStringList, failedDeletes);
    QFETCH(QStringList, dirty);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, created);

    PendingSyncQueue queue;
    apply(queue, before);
    // The batch must be taken between the two groups of steps. If created:t5 and deleted:t5 both
    // reached the queue before it, they would cancel out and leave nothing to restore.
    const SyncBatch batch = queue.takeBatch();
    apply(queue, duringFlush);

    FailedSyncParts failed;
    failed.tasks.failedWrites = failedWrites;
    failed.tasks.failedDeletes = failedDeletes;
    // The created marks left the queue with the batch, so the batch has to tell which failed
    // writes were creations: t1 and t5 are, t4 and b are not.
    for (const QString &id : failedWrites) {
        if (batch.createdLocallyTaskIds.contains(id))
            failed.tasks.failedCreatedLocally.append(id);
    }
    queue.restoreFailed(failed);
    QCOMPARE(queue.dirtyTaskIds().values(), dirty);
    QCOMPARE(queue.deletedTaskIds().values(), deleted);
    QCOMPARE(queue.createdLocallyTaskIds().values(), created);
}

void TstSyncQueue::restoreFailedKeepsOrderAndPrefs()
{
    PendingSyncQueue queue;
    queue.markFolderDirty(u"f1"_s);
    queue.markFolderDirty(u"f2"_s);
    queue.markListDirty(u"l1"_s);
    queue.markListCreated(u"l2"_s);
    queue.markPrefDirty(u"dark_mode"_s);
    const SyncBatch batch = queue.takeBatch();
    queue.markFolderDirty(u"f3"_s);
    queue.markListDirty(u"l1"_s); // edited again: also a failed deletion below
    FailedSyncParts failed;
    // Restored ids go behind those marked during the flush and keep their batch order, hence f3,
    // f1, f2 below.
    failed.folders.failedWrites = batch.dirtyFolderIds.values();
    failed.lists.failedWrites = {u"l2"_s};
    failed.lists.failedCreatedLocally = {u"l2"_s};
    // l1 is dirty in the queue again and now returns as a failed deletion. The deletion wins,
    // which leaves l2 as the one dirty list.
    failed.lists.failedDeletes = {u"l1"_s};
    failed.failedPrefKeys = batch.dirtyPrefKeys.values();
    queue.restoreFailed(failed);

    QCOMPARE(queue.dirtyFolderIds().values(), (QStringList {u"f3"_s, u"f1"_s, u"f2"_s}));
    QCOMPARE(queue.dirtyListIds().values(), QStringList {u"l2"_s});
    QCOMPARE(queue.createdLocallyListIds().values(), QStringList {u"l2"_s});
    QCOMPARE(queue.deletedListIds().values(), QStringList {u"l1"_s});
    QVERIFY(queue.isPrefDirty(u"dark_mode"_s));
    verifyInvariants(queue);
}

void TstSyncQueue::jsonRoundTrip()
{
    PendingSyncQueue empty;
    QCOMPARE(jsonText(empty), emptyQueueJson());

    PendingSyncQueue queue;
    queue.markFolderCreated(u"f1"_s);
    queue.markListDeleted(u"l9"_s);
    queue.markTaskDirty(u"t2"_s);
    // Marked after t2, so the text must read "t2","t1": ids are written in the order of marking,
    // not sorted.
    queue.markTaskCreated(u"t1"_s);
    queue.markTaskDeleted(u"t7"_s);
    queue.markPrefDirty(u"smart_themes"_s);
    const QByteArray text = jsonText(queue);
    QCOMPARE(
        text,
        QByteArray(R"({"dirtyFolderIds":["f1"],"deletedFolderIds":[],"createdLocallyFolderIds":["f1"],)"
                   R"("dirtyListIds":[],"deletedListIds":["l9"],"createdLocallyListIds":[],)"
                   R"("dirtyTaskIds":["t2","t1"],"deletedTaskIds":["t7"],"createdLocallyTaskIds":["t1"],)"
                   R"("dirtyPrefKeys":["smart_themes"]})"));

    PendingSyncQueue loaded;
    // Loading replaces the queue's content instead of merging into it; this mark would otherwise
    // turn up in the final text.
    loaded.markTaskDirty(u"stale"_s);
    Json::ParseResult parsed = Json::parse(text);
    QVERIFY(parsed.ok());
    loaded.loadFromJson(parsed.document);
    QCOMPARE(jsonText(loaded), text);
}

void TstSyncQueue::loadFromJsonSkipsBadValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("dirtyTasks");
    // From the array, "a" and "b" stay, while the empty string, 5, null and the second "a" are
    // dropped. Members of the wrong type load as empty sets and the unknown key is ignored.
    QTest::addRow("mixed elements, wrong types elsewhere") << QByteArray(
        R"({"dirtyTaskIds":["a","",5,"b",null,"a"],"deletedTaskIds":"t1","dirtyFolderIds":{"x":1},"dirtyPrefKeys":7,"unknown":[1]})")
                                                           << QStringList {u"a"_s, u"b"_s};
    // Valid JSON of the wrong shape parses, so it is loadFromJson that must cope with it, and the
    // result is an empty queue.
    QTest::addRow("not an object") << QByteArray(R"(["dirtyTaskIds"])") << QStringList();
    QTest::addRow("null") << QByteArray("null") << QStringList();
}

void TstSyncQueue::loadFromJsonSkipsBadValues()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, dirtyTasks);
    PendingSyncQueue queue;
    // An old mark that must be gone even when the document holds nothing usable; the pendingCount
    // check at the end would count it.
    queue.markFolderDeleted(u"old"_s);
    Json::ParseResult parsed = Json::parse(text);
    QVERIFY(parsed.ok());
    queue.loadFromJson(parsed.document);
    QCOMPARE(queue.dirtyTaskIds().values(), dirtyTasks);
    QCOMPARE(queue.pendingCount(), dirtyTasks.size());
}

void TstSyncQueue::orderedSetKeepsOrderThroughRemovals()
{
    OrderedIdSet set;
    QStringList expected;
    for (int i = 0; i < 100; ++i)
        set.insert(QString::number(i));
    for (int i = 0; i < 100; ++i) {
        // Multiples of 3 stay, 0 to 99, which makes 34 ids kept and 66 removed from between them.
        if (i % 3 != 0)
            QVERIFY(set.remove(QString::number(i)));
        else
            expected.append(QString::number(i));
    }
    QVERIFY(!set.remove(u"1"_s));
    // A removed id may return, but at the end and not in its old place between 0 and 3. Inserting
    // "3", which is still there, reports false and does not move it, so 35 ids remain.
    QVERIFY(set.insert(u"1"_s));
    expected.append(u"1"_s);
    QVERIFY(!set.insert(u"3"_s));
    QCOMPARE(set.values(), expected);
    QCOMPARE(set.size(), expected.size());
    // Looks up each kept id as well, since the order and the lookup must still agree after so many
    // removals.
    for (const QString &id : expected)
        QVERIFY(set.contains(id));
    QVERIFY(!set.contains(u"2"_s));
}

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstSyncQueue)
#include "tst_sync_queue.moc"
