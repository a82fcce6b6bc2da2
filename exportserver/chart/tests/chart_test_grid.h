#pragma once

#include <QObject>

#include <memory>

class GridSnapshot;

// A grid as the client's lists hand it over: the heading rows, the records, then the empty row that
// closes every list. Column 0 holds the names "名称<row>", column k the value row * 10 + k. With one
// heading row the headings are "名称", "数值1", "数值2", ...; with two, row 0 holds "销售" over
// every column and row 1 those captions.
std::shared_ptr<GridSnapshot> makeChartGrid(int rows, int valueCols, int titleRows);

QObject *makeChartWorkbookTest();
QObject *makeFrmChartTypeTest();
