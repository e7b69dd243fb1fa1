// The collection table on a large collection: opening the window, sorting by a column's title and
// one keystroke of the filter, each timed from the request until the window has painted.
//   QT_QPA_PLATFORM=offscreen table_bench [ITEMS] [FOLDER] [RUNS] [--keep] [--shape mixed|zero|zero-random]
// The shapes are those of BenchCollections.h; --keep leaves the file and uses it again.
#include "BenchCollections.h"
#include "collection/OpenCollection.h"
#include "forms/TableWindow.h"
#include "model/CollectionSession.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace vitrinex;
using Clock = std::chrono::steady_clock;

namespace {

// Processor seconds of this process so far, user and system.
double processorSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A step's wall-clock and processor seconds.
struct Measure {
    double wall = 0, processor = 0;
};

template <typename Step> Measure timed(Step step) {
    const auto start = Clock::now();
    const double processorBefore = processorSeconds();
    step();
    QApplication::processEvents(); // layout and paint of what is now shown
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            processorSeconds() - processorBefore};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const std::vector<Measure>& runs) {
    std::vector<double> wall, processor;
    for (const Measure& m : runs) {
        wall.push_back(m.wall);
        processor.push_back(m.processor);
    }
    std::printf("%-28s median %.3f s  (", what, median(wall));
    for (double r : wall)
        std::printf(" %.3f", r);
    std::printf(" ); processor median %.3f s\n", median(processor));
}

} // namespace

// A benchmark whose collection fails says why instead of ending without a word.
int main(int argc, char** argv) try {
    QApplication app(argc, argv);
    std::vector<std::string> positional;
    bool keep = false;
    std::string shape = "mixed";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--keep")
            keep = true;
        else if (std::string(argv[i]) == "--shape" && i + 1 < argc)
            shape = argv[++i];
        else
            positional.emplace_back(argv[i]);
    }
    if (!bench::knownShape(shape)) {
        std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
        return 2;
    }
    const int items = positional.size() > 0 ? std::atoi(positional[0].c_str()) : 100000;
    const std::string folder = positional.size() > 1 ? positional[1] : ".";
    const int runs = positional.size() > 2 ? std::max(1, std::atoi(positional[2].c_str())) : 5;
    const std::string file = folder + "/bench-table-" + shape + ".fcd";
    if (!keep || !bench::holdsItems(file, items)) bench::writeShape(file, items, shape);
    CollectionSession collection;
    collection.open(QString::fromStdString(file));
    std::printf("%s, %d items\n", shape.c_str(), collection.collection().totals().ItemCount);

    std::vector<Measure> load, open, sortPrice, sortName, sortSeries, sortYear, key1, key2, key3, keyBack;
    for (int run = 0; run < runs; ++run) {
        ItemTable alone;
        load.push_back(timed([&] { alone.load(collection.collection()); }));
        TTableForm form;
        form.follow(&collection);
        form.resize(900, 600);
        open.push_back(timed([&] { form.show(); }));
        auto* table = form.findChild<QTableView*>("TableGRD");
        sortPrice.push_back(timed([&] { table->sortByColumn(ItemTable::Price, Qt::AscendingOrder); }));
        sortYear.push_back(timed([&] { table->sortByColumn(ItemTable::Year, Qt::DescendingOrder); }));
        sortSeries.push_back(timed([&] { table->sortByColumn(ItemTable::Series, Qt::AscendingOrder); }));
        sortName.push_back(timed([&] { table->sortByColumn(ItemTable::Name, Qt::DescendingOrder); }));
        auto* filter = form.findChild<QLineEdit*>("FilterEDT");
        key1.push_back(timed([&] { filter->insert("w"); }));
        key2.push_back(timed([&] { filter->insert("a"); }));
        key3.push_back(timed([&] { filter->insert("v"); }));
        keyBack.push_back(timed([&] { filter->backspace(); }));
        form.hide();
    }
    report("rows read (no window)", load);
    report("open (show and paint)", open);
    report("sort by price", sortPrice);
    report("sort by year, descending", sortYear);
    report("sort by series (texts)", sortSeries);
    report("sort by name, descending", sortName);
    report("filter: first keystroke", key1);
    report("filter: second keystroke", key2);
    report("filter: third keystroke", key3);
    report("filter: backspace", keyBack);
    if (!keep) std::remove(file.c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "table_bench: %s\n", e.what());
    return 1;
}
