// The collection table's rows: the live items in the list's order, read where the collection keeps
// them, and the filter's finds within one row.
#include "collection/ItemEntry.h"
#include "collection/ItemTable.h"

#include <QtTest>

using namespace vitrinex;

namespace {
NewItemValues item(const std::string& name, const std::string& comments = {}) {
    NewItemValues v;
    v.FigureName = name;
    v.Price = "$5";
    v.NetChange = "$0";
    v.Comments = comments;
    return v;
}

QStringList names(const ItemTable& table) {
    QStringList out;
    for (int row = 0; row < table.rowCount(); ++row)
        out << table.name(row);
    return out;
}
} // namespace

class ItemTableTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTheLiveItemsInListOrderAndOutliveAReadAgain() {
        OpenCollection c;
        c.CreateCollection("rows.fcd", "Heroes", "Kenner", "1985");
        // A list order that is no key order ("_x" sorts after the letters by key), and a deleted item.
        for (const char* name : {"beta", "_x", "Alpha", "zed", "gone"})
            QVERIFY(!c.InsertNewItem(item(name)));
        c.FindItem("gone");
        DeleteCurrentItem(c);
        QStringList listed;
        for (const std::string& name : c.itemList().names())
            listed << QString::fromStdString(name);
        ItemTable table;
        table.load(c);
        QCOMPARE(names(table), listed);
        QCOMPARE(table.itemCount(), 4);
        c.ReloadCollection(); // the nodes the table read from are let go
        QCOMPARE(names(table), listed);
        table.clear();
        QCOMPARE(table.rowCount(), 0);
    }

    void filterFindsTextsWithinOneRow() {
        OpenCollection c;
        c.CreateCollection("filter.fcd", "Heroes", "Kenner", "1985");
        for (int i = 0; i < 40; ++i)
            QVERIFY(!c.InsertNewItem(item("item " + std::to_string(100 + i), i == 7 ? "ends in q" : "")));
        ItemTable table;
        table.load(c);
        // The fields are searched as if each ended in 0x1F: a text over the end of a comment finds
        // it, one over the end of a row finds nothing.
        table.setFilter(QStringLiteral("q\x1F"));
        QCOMPARE(names(table), QStringList({"item 107"}));
        table.setFilter(QStringLiteral("q\x1Fi"));
        QCOMPARE(table.rowCount(), 0);
        table.setFilter(QStringLiteral("ITEM 13"));
        QCOMPARE(table.rowCount(), 10);
        table.setFilter(QStringLiteral("ITEM 139"));
        QCOMPARE(names(table), QStringList({"item 139"}));
        table.setFilter(QStringLiteral("ITEM 139\x1F")); // searched within the row found before
        QCOMPARE(names(table), QStringList({"item 139"}));
    }
};

QTEST_GUILESS_MAIN(ItemTableTest)
#include "test_itemtable.moc"
