#include "collection/ItemTable.h"

#include "collection/ItemList.h"
#include "collection/Win1252.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace vitrinex {
namespace {

// Lower case as Windows-1252 has it: A to Z, the accented capitals and the four of its own.
char win1252Lower(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
    if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<char>(b + 0x10);
    if (b == 0x9F) return static_cast<char>(0xFF);
    return ch;
}

constexpr double kNoNumber = -std::numeric_limits<double>::infinity();

// The number an amount or year text holds ("$  12.50", "$-5", "85  "); texts that hold none sort first.
double numberIn(std::string_view text) {
    const std::size_t dollar = text.find('$');
    if (dollar != std::string_view::npos) text.remove_prefix(dollar + 1);
    // A stored text holds at most 255 bytes: a copy on the stack ends it for strtod.
    char digits[257];
    const std::size_t size = std::min(text.size(), sizeof digits - 1);
    std::copy_n(text.data(), size, digits);
    digits[size] = '\0';
    char* end = nullptr;
    const double value = std::strtod(digits, &end);
    return end == digits || !std::isfinite(value) ? kNoNumber : value;
}

// win1252Lower of every byte.
const std::array<char, 256> kLower = [] {
    std::array<char, 256> lower{};
    for (std::size_t b = 0; b < lower.size(); ++b)
        lower[b] = win1252Lower(static_cast<char>(b));
    return lower;
}();

} // namespace

std::vector<const TFigureRecord*> liveItemsInListOrder(const OpenCollection& c) {
    // The index holds every node of the tree but the blanked ones, in key order.
    const NameIndex& index = c.nameIndex();
    std::vector<const TFigureRecord*> byKey;
    byKey.reserve(index.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        if (!isDeletedRecord(index.at(i)->Record)) byKey.push_back(&index.at(i)->Record);
    const std::vector<std::string>& names = c.itemList().names();
    // The list in key order, each item named once, as a collection mostly has it.
    if (names.size() == byKey.size() && std::equal(names.begin(), names.end(), byKey.begin(),
                                                   [](const std::string& name, const TFigureRecord* r) {
                                                       return compareNameKeys(name, r->FigureName.view()) ==
                                                              0;
                                                   }))
        return byKey;
    std::vector<bool> taken(byKey.size(), false);
    std::vector<const TFigureRecord*> rows;
    rows.reserve(byKey.size());
    for (const std::string& name : names) {
        const auto it = std::lower_bound(byKey.begin(), byKey.end(), name,
                                         [](const TFigureRecord* r, const std::string& n) {
                                             return compareNameKeys(r->FigureName.view(), n) < 0;
                                         });
        const auto at = static_cast<std::size_t>(it - byKey.begin());
        if (it == byKey.end() || compareNameKeys((*it)->FigureName.view(), name) != 0 || taken[at]) continue;
        taken[at] = true;
        rows.push_back(byKey[at]);
    }
    return rows;
}

QString ItemTable::title(int column) {
    static const char* const titles[ColumnCount] = {"name",      "year",           "series",
                                                    "price",     "net change",     "quantity",
                                                    "condition", "catalog number", "comments"};
    return QString::fromLatin1(titles[column]);
}

void ItemTable::load(const OpenCollection& c) {
    rows_ = liveItemsInListOrder(c);
    holders_ = c.recordHolders();
    // What the filter searches: each row's fields lower-cased, each followed by 0x1F, one row after
    // another in one buffer, so that a search reads it straight through.
    haystack_.clear();
    haystackEnds_.clear();
    haystack_.reserve(rows_.size() * 128);
    haystackEnds_.reserve(rows_.size());
    char quantity[16];
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const std::string_view field = cell(static_cast<int>(row), column, quantity);
            const std::size_t at = haystack_.size();
            haystack_.resize(at + field.size() + 1);
            char* out = haystack_.data() + at;
            for (const char ch : field)
                *out++ = kLower[static_cast<unsigned char>(ch)];
            *out = '\x1F';
        }
        haystackEnds_.push_back(haystack_.size());
    }
    for (auto& keys : textKeys_)
        keys.clear();
    for (auto& keys : numberKeys_)
        keys.clear();
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    sort(sortColumn_, descending_);
}

void ItemTable::clear() {
    rows_.clear();
    holders_.clear();
    haystack_.clear();
    haystackEnds_.clear();
    for (auto& keys : textKeys_)
        keys.clear();
    for (auto& keys : numberKeys_)
        keys.clear();
    order_.clear();
    visible_.clear();
}

std::string_view ItemTable::cell(int row, int column, char (&quantity)[16]) const {
    const TFigureRecord& r = *rows_[static_cast<std::size_t>(row)];
    switch (column) {
    case Name:
        return r.FigureName.view();
    case Year:
        return r.Year.view();
    case Series:
        return r.Series.view();
    case Price:
        return r.Price.view();
    case NetChange:
        return r.NetChange.view();
    case Quantity: {
        const auto written = std::to_chars(quantity, quantity + sizeof quantity, r.Quantity);
        return std::string_view(quantity, static_cast<std::size_t>(written.ptr - quantity));
    }
    case Condition:
        return r.Condition.view();
    case CatNum:
        return r.CatNum.view();
    default:
        return r.Comments.view();
    }
}

QString ItemTable::text(int row, int column) const {
    char quantity[16];
    QString text = toQString(cell(visible_[static_cast<std::size_t>(row)], column, quantity));
    if (column == Comments) text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    return text;
}

bool ItemTable::less(int a, int b) const {
    const auto x = static_cast<std::size_t>(a);
    const auto y = static_cast<std::size_t>(b);
    const auto column = static_cast<std::size_t>(sortColumn_);
    switch (sortColumn_) {
    case Name:
        return a < b; // the rows are in the list's order
    case Year:
    case Price:
    case NetChange:
    case Quantity:
        return numberKeys_[column][x] < numberKeys_[column][y];
    default:
        return textKeys_[column][x].compare(textKeys_[column][y]) < 0;
    }
}

void ItemTable::sort(int column, bool descending) {
    sortColumn_ = std::clamp(column, 0, ColumnCount - 1);
    descending_ = descending;
    const auto at = static_cast<std::size_t>(sortColumn_);
    const bool byNumber =
        sortColumn_ == Year || sortColumn_ == Price || sortColumn_ == NetChange || sortColumn_ == Quantity;
    const bool byText = sortColumn_ != Name && !byNumber;
    if (byNumber && numberKeys_[at].size() != rows_.size()) {
        std::vector<double>& keys = numberKeys_[at];
        keys.clear();
        keys.reserve(rows_.size());
        for (const TFigureRecord* r : rows_) {
            if (sortColumn_ == Quantity) {
                keys.push_back(r->Quantity);
                continue;
            }
            keys.push_back(numberIn(sortColumn_ == Year    ? r->Year.view()
                                    : sortColumn_ == Price ? r->Price.view()
                                                           : r->NetChange.view()));
        }
    }
    if (byText && textKeys_[at].size() != rows_.size()) {
        QCollator collator; // the item list's order: the user's language, letter case aside
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey>& keys = textKeys_[at];
        keys.clear();
        keys.reserve(rows_.size());
        char quantity[16];
        for (std::size_t row = 0; row < rows_.size(); ++row)
            keys.push_back(collator.sortKey(toQString(cell(static_cast<int>(row), sortColumn_, quantity))));
    }
    // From the list's order, so that equal keys keep it.
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ != Name || descending_)
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return descending_ ? less(b, a) : less(a, b); });
    refilter(false);
}

void ItemTable::setFilter(const QString& text) {
    std::string needle;
    const bool unmatchable = utf8ToWin1252Exact(text.toStdString(), needle) != TextRefusal::None;
    for (char& ch : needle)
        ch = win1252Lower(ch);
    // A longer text finds only rows that the shorter one found.
    const bool narrower = !needle_.empty() && !unmatchable_ && needle.find(needle_) != std::string::npos;
    filter_ = text;
    needle_ = std::move(needle);
    unmatchable_ = unmatchable;
    refilter(narrower);
}

void ItemTable::refilter(bool withinVisible) {
    if (unmatchable_) {
        visible_.clear();
        return;
    }
    if (needle_.empty()) {
        visible_ = order_;
        return;
    }
    const std::string_view all(haystack_);
    const auto rowText = [&](int row) {
        const std::size_t start = row == 0 ? 0 : haystackEnds_[static_cast<std::size_t>(row) - 1];
        return all.substr(start, haystackEnds_[static_cast<std::size_t>(row)] - start);
    };
    const std::vector<int>& from = withinVisible ? visible_ : order_;
    std::vector<int> kept;
    kept.reserve(from.size());
    // A few rows are searched one by one; many by one pass through the whole buffer, a find counting
    // for the row it starts in when it ends there too.
    if (from.size() < rows_.size() / 16) {
        for (int row : from)
            if (rowText(row).find(needle_) != std::string_view::npos) kept.push_back(row);
        visible_ = std::move(kept);
        return;
    }
    std::vector<bool> found(rows_.size(), false);
    std::size_t row = 0;
    for (std::size_t at = all.find(needle_); at != std::string_view::npos; at = all.find(needle_, at)) {
        while (haystackEnds_[row] <= at)
            ++row;
        if (at + needle_.size() <= haystackEnds_[row]) {
            found[row] = true;
            at = haystackEnds_[row];
            if (++row == rows_.size()) break;
        } else {
            ++at;
        }
    }
    for (int r : from)
        if (found[static_cast<std::size_t>(r)]) kept.push_back(r);
    visible_ = std::move(kept);
}

} // namespace vitrinex
