#pragma once
// The collection table without its window: one row per live item, in the item list's order, sorted by
// any column (prices, net changes, quantities and years as numbers, names in the list's order, other
// texts in the user's language order) and filtered by a text found in any text field.

#include "collection/OpenCollection.h"

#include <QCollatorSortKey>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vitrinex {

// The live items, in the list's order (an item once, however often the list names it).
std::vector<const TFigureRecord*> liveItemsInListOrder(const OpenCollection& collection);

class ItemTable {
public:
    enum Column { Name, Year, Series, Price, NetChange, Quantity, Condition, CatNum, Comments, ColumnCount };
    // The columns' titles, as the CSV export names them.
    static QString title(int column);

    // The live items of `collection`, keeping the sort column, its direction and the filter.
    void load(const OpenCollection& collection);
    // No rows, keeping the sort column, its direction and the filter: what a table holds while the
    // collection it showed changes unseen.
    void clear();

    // The rows that pass the filter, in the sort's order.
    int rowCount() const { return static_cast<int>(visible_.size()); }
    int itemCount() const { return static_cast<int>(rows_.size()); }
    // The text of a cell; comments' line breaks read as " / ".
    QString text(int row, int column) const;
    QString name(int row) const { return text(row, Name); }
    // The row's name as stored (Windows-1252), to look the item up by.
    std::string_view storedName(int row) const {
        return rows_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(row)])]->FigureName.view();
    }

    // Rows of equal keys keep the list's order, in both directions.
    void sort(int column, bool descending);
    int sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }

    // Rows holding `text` (letter case aside) in any text field; an empty text shows every row.
    void setFilter(const QString& text);
    QString filter() const { return filter_; }

private:
    // A row is the item's record, read where the collection keeps it: a cell's text is converted
    // only when it is shown, and the numbers and collation keys a sort needs are made on the first
    // sort by their column. The table keeps the records' memory (holders_), so a collection read
    // again or closed before the table is told leaves it showing the records it had.
    std::string_view cell(int row, int column, char (&quantity)[16]) const;
    bool less(int a, int b) const;
    void refilter(bool withinVisible);

    std::vector<const TFigureRecord*> rows_;
    std::vector<std::shared_ptr<const void>> holders_; // the rows' records stay while the table shows them
    std::string haystack_;                  // every row's fields lower-cased, each followed by 0x1F
    std::vector<std::size_t> haystackEnds_; // where each row's part of haystack_ ends
    std::vector<int> order_;                // every row, sorted
    std::vector<int> visible_;              // the rows of order_ that pass the filter
    std::array<std::vector<QCollatorSortKey>, ColumnCount> textKeys_; // made on the first sort by the column
    std::array<std::vector<double>, ColumnCount> numberKeys_;         // the same, for the number columns
    int sortColumn_ = Name;
    bool descending_ = false;
    QString filter_;
    std::string needle_;       // the filter lower-cased in Windows-1252; empty: every row
    bool unmatchable_ = false; // the filter holds a character no stored text can hold
};

} // namespace vitrinex
