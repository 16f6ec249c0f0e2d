// The chart page of the statistics monitor and its parameter files.
#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "Mon.h"
#include "MonitorNumbers.h"
#include "Paths.h"
#include "TextFile.h"
#include "fmMonitor.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHeaderView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// Has to equal the mark that toggleMark writes in Mon.cpp; a different text here would make the
// rows marked by a click look unmarked.
const QString kMarked = QStringLiteral("Yes");

// Red, blue, green, yellow and light blue, as the series were designed.
const QColor kSeriesColours[] = {QColor(Qt::red), QColor(Qt::blue), QColor(0x00, 0xFF, 0x40), QColor(Qt::yellow),
                                 QColor(0x80, 0xFF, 0xFF)};

QImage squareMarker(const QColor& colour)
{
    QImage marker(7, 7, QImage::Format_ARGB32);
    marker.fill(colour);
    QPainter painter(&marker);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 6, 6);
    return marker;
}

} // namespace

QWidget* TfmMon::buildChartPage()
{
    auto* page = named<QWidget>("tabGraf");
    tcMon = new QChart;
    tcMon->setObjectName(QStringLiteral("tcMon"));
    tcMon->legend()->setAlignment(Qt::AlignBottom);
    tcMon->setAnimationOptions(QChart::NoAnimation);
    auto* xAxis = new QCategoryAxis;
    // updateAxes appends each category with the sample number as its end value; this setting puts
    // the label at that number instead of in the middle of the category.
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    tcMon->addAxis(xAxis, Qt::AlignBottom);
    tcMon->addAxis(yAxis, Qt::AlignLeft);
    for (size_t i = 0; i < series.size(); ++i) {
        series[i] = new QLineSeries;
        series[i]->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        series[i]->setColor(kSeriesColours[i]);
        series[i]->setLightMarker(squareMarker(kSeriesColours[i]));
        // The series joins the chart before it attaches to the axes, because attachAxis works only
        // when both already belong to the same chart. It stays hidden until prepareSeries gives it
        // a row.
        tcMon->addSeries(series[i]);
        series[i]->attachAxis(xAxis);
        series[i]->attachAxis(yAxis);
        series[i]->setVisible(false);
    }
    chartView = named<QChartView>("chartView", tcMon, page);
    chartView->setRenderHint(QPainter::Antialiasing);

    paGrafLeft = named<QWidget>("paGrafLeft", page);
    sgShow = named<QTableWidget>("sgShow", 0, 3, paGrafLeft);
    sgShow->setHorizontalHeaderLabels({QStringLiteral("Show"), QStringLiteral("Parameter"), QStringLiteral("Stat")});
    sgShow->setColumnWidth(0, 36);
    sgShow->setColumnWidth(1, 241);
    sgShow->setColumnWidth(2, 32);
    sgShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgShow->verticalHeader()->hide();
    auto* edUser = named<QLineEdit>("Edit1", paGrafLeft);
    edPix = named<QLineEdit>("edPix", paGrafLeft);
    btPaint = FormWidgets::pushButton(paGrafLeft, "btPaint", QStringLiteral("&Paint"));
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("User:"), paGrafLeft));
    fields->addWidget(edUser);
    fields->addWidget(new QLabel(QStringLiteral("Pixels:"), paGrafLeft));
    fields->addWidget(edPix);
    auto* left = new QVBoxLayout(paGrafLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(sgShow, 1);
    left->addLayout(fields);
    left->addWidget(btPaint);
    paGrafLeft->setFixedWidth(340);
    paGrafLeft->hide();

    spFirst = FormWidgets::toolButton(page, "spFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First page"));
    spPrev = FormWidgets::toolButton(page, "spPrev", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous page"));
    spNext = FormWidgets::toolButton(page, "spNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next page"));
    spLast = FormWidgets::toolButton(page, "spLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last page"));
    laCurrPage = named<QLabel>("laCurrPage", page);
    cbSettings = named<QCheckBox>("cbSettings", QStringLiteral("Settings"), page);
    cbSettings->setChecked(true);
    spPrint = FormWidgets::toolButton(page, "spPrint", QStyle::SP_FileDialogDetailedView, QStringLiteral("Print Graf"));
    laPrinting = named<QLabel>("laPrinting", page);
    laPrinting->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto* bottom = new QHBoxLayout;
    for (QToolButton* button : {spFirst, spPrev, spNext, spLast})
        bottom->addWidget(button);
    bottom->addWidget(new QLabel(QStringLiteral("Page:"), page));
    bottom->addWidget(laCurrPage);
    bottom->addSpacing(20);
    bottom->addWidget(cbSettings);
    bottom->addWidget(spPrint);
    bottom->addWidget(laPrinting);
    bottom->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(paGrafLeft);
    body->addWidget(chartView, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(sgShow, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) toggleMark(sgShow, row, p_maxGrafSel);
    });
    FormWidgets::onClick(btPaint, this, &TfmMon::btPaintClick);
    connect(spFirst, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(spPrev, &QToolButton::clicked, this, [this] { goToPage(currentPage_ - 1); });
    connect(spNext, &QToolButton::clicked, this, [this] { goToPage(currentPage_ + 1); });
    connect(spLast, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    // Connected after setChecked(true) above: an earlier signal would run setSettingsShown, which
    // writes to mnSettings before buildMenu has created it.
    connect(cbSettings, &QCheckBox::toggled, this, &TfmMon::setSettingsShown);
    FormWidgets::onClick(spPrint, this, &TfmMon::spPrintClick);
    return page;
}

void TfmMon::setSettingsShown(bool shown)
{
    paGrafLeft->setVisible(shown);
    mnSettings->setText(shown ? QStringLiteral("Settings OFF") : QStringLiteral("Settings ON"));
}

// Switches to the page and draws what is pending. If no line is chosen, also when the list is
// empty, the panel opens so that the user can mark rows and paint.
void TfmMon::showChart()
{
    pcMon->setCurrentWidget(tabGraf);
    plotNewSamples();
    bool anyMarked = false;
    for (int row = 0; row < sgShow->rowCount(); ++row)
        anyMarked = anyMarked || sgShow->item(row, 0)->text() == kMarked;
    if (!anyMarked) {
        cbSettings->setChecked(true);
        // setChecked sends no signal when the box is already checked, as it is at the start while
        // the panel is hidden, so the panel is shown by a direct call.
        setSettingsShown(true);
    }
}

// Redraws from the stored sample texts: prepareSeries empties the lines and p_stevecGraf goes back
// to 1, so a new choice of rows covers the whole run without sampling again. Without a marked row
// the present chart stays.
void TfmMon::btPaintClick()
{
    monitor_.currMonPix = edPix->text();
    bool anyMarked = false;
    for (int row = 0; row < sgShow->rowCount(); ++row)
        anyMarked = anyMarked || sgShow->item(row, 0)->text() == kMarked;
    if (!anyMarked) return;
    p_grafActive = true;
    prepareSeries();
    p_stevecGraf = 1;
    plotNewSamples();
}

// Drops the choice of rows along with the points. The caller has to set p_stevecGraf to 1 as well,
// or samples already counted as drawn would be missing from the new lines.
void TfmMon::clearSeries()
{
    for (QLineSeries* line : series) {
        line->clear();
        line->setVisible(false);
    }
    p_bufIzbira.clear();
    p_grafIzbir = 0;
}

// Gives the marked rows to the series in order: with rows 0 and 2 marked, series[0] draws place 1,
// series[1] draws place 3 and the others stay hidden. Marked rows beyond the number of series are
// ignored.
void TfmMon::prepareSeries()
{
    clearSeries();
    for (int row = 0; row < sgShow->rowCount() && p_bufIzbira.size() < series.size(); ++row) {
        if (sgShow->item(row, 0)->text() != kMarked) continue;
        QLineSeries* line = series[p_bufIzbira.size()];
        line->setName(sgShow->item(row, 1)->text());
        line->setVisible(true);
        // The row of the monitored list is the value's place in a sample line.
        p_bufIzbira.push_back(row + 1);
    }
    p_grafIzbir = int(p_bufIzbira.size());
    // The box holds points per page, not a size on screen: 20 puts 20 samples on a page. Values
    // above the buffer size are held at it, since a run cannot be longer.
    const qlonglong points = MonitorNumbers::integerOf(edPix->text());
    if (points < 1) throw EZorvError(QStringLiteral("Points per page must be at least 1"));
    paging_.pointsPerPage = int(std::min<qlonglong>(points, MonSamples::kMaxSamples));
    currentPage_ = 1;
    updateAxes();
}

// Catches up from the first undrawn sample: with p_stevecGraf at 8 and 10 samples taken it appends
// x = 8, 9 and 10 to each chosen series and moves on to 11. While drawing is active, each call
// also returns to the newest page, even when nothing was added.
void TfmMon::plotNewSamples()
{
    if (!p_grafActive) return;
    const qlonglong session = sessionFilter();
    for (int number = p_stevecGraf; number <= p_ponovitve; ++number)
        for (int i = 0; i < p_grafIzbir; ++i)
            series[i]->append(number, double(MonSamples::sampleValue(sample(number), p_bufIzbira[i], session)));
    p_stevecGraf = p_ponovitve + 1;
    // The page of the newest point.
    currentPage_ = paging_.pageOf(p_ponovitve);
    updateAxes();
}

// The first series can stand for the others, since each chosen series gets one point per sample
// and series[0] is the first to be used.
int TfmMon::pageCount() const
{
    return paging_.pageCount(series[0]->count());
}

void TfmMon::goToPage(int page)
{
    currentPage_ = std::clamp(page, 1, pageCount());
    updateAxes();
}

QList<QPointF> TfmMon::pagePoints(int index) const
{
    QList<QPointF> shown;
    const int first = paging_.firstPoint(currentPage_), last = paging_.lastPoint(currentPage_);
    for (const QPointF& point : series[index]->points())
        if (point.x() >= first && point.x() <= last) shown << point;
    return shown;
}

QStringList TfmMon::axisLabels() const
{
    auto* axis = static_cast<QCategoryAxis*>(tcMon->axes(Qt::Horizontal).first());
    return axis->categoriesLabels();
}

void TfmMon::updateAxes()
{
    auto* xAxis = static_cast<QCategoryAxis*>(tcMon->axes(Qt::Horizontal).first());
    auto* yAxis = static_cast<QValueAxis*>(tcMon->axes(Qt::Vertical).first());
    const int first = paging_.firstPoint(currentPage_), last = paging_.lastPoint(currentPage_);
    // Old labels go first, because append ignores a category whose end value is not above the last
    // one; turning back to an earlier page would add nothing. The list looped over is a copy, so
    // removal does not disturb it.
    for (const QString& label : xAxis->categoriesLabels())
        xAxis->remove(label);
    // These limits hold only for a page without points. The first point replaces both, so values
    // near 500000 do not stretch the axis down to 0.
    double low = 0, high = 1;
    bool any = false;
    for (int i = 0; i < p_grafIzbir; ++i) {
        for (const QPointF& point : pagePoints(i)) {
            low = any ? std::min(low, point.y()) : point.y();
            high = any ? std::max(high, point.y()) : point.y();
            any = true;
        }
    }
    const int shownLast = std::min(last, p_ponovitve);
    for (int number = first; number <= shownLast; ++number) {
        QString label = p_bufPonovitveDat[number - 1].isEmpty() ? QString::number(number) : p_bufPonovitveDat[number - 1];
        // Labels of one axis must differ.
        while (xAxis->categoriesLabels().contains(label))
            label += u' ';
        xAxis->append(label, number);
    }
    xAxis->setRange(first - 0.5, last + 0.5);
    // Five percent of the span, but at least 1: values from 1000 to 1200 give 990 to 1210, and a
    // flat line at 300 gives 299 to 301 instead of an empty range.
    const double margin = std::max(1.0, (high - low) * 0.05);
    yAxis->setRange(low - margin, high + margin);
    laCurrPage->setText(QString::number(currentPage_));
}

void TfmMon::spPrintClick()
{
    if (Dialogs::messageBox(QStringLiteral("PRINT?"), mtInformation, {mbYes, mbNo}) != mrYes) return;
    // The label doubles as a busy flag: while it still shows text, a further click is ignored
    // until printingDone clears it.
    if (!laPrinting->text().isEmpty()) return;
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (Dialogs::execModal(dialog) != mrOk) return;
    laPrinting->setText(QStringLiteral("PRINTING"));
    laPrinting->repaint();
    QPainter painter;
    if (!painter.begin(&printer)) throw EZorvError(QStringLiteral("The printer cannot be started"));
    chartView->render(&painter);
    painter.end();
    tiPrinting->start();
}

// tiPrinting would repeat every 10 seconds, so stopping it here makes it a single delay that
// started once the page was sent.
void TfmMon::printingDone()
{
    laPrinting->clear();
    tiPrinting->stop();
}

// Restarts the numbering too, so the next sample becomes number 1 and overwrites the first text.
// The texts themselves stay until then; clearData empties them.
void TfmMon::clearGraf()
{
    p_grafActive = false;
    FormWidgets::guarded([this] { prepareSeries(); });
    p_ponovitve = 0;
    p_stevecGraf = 1;
}

void TfmMon::clearData()
{
    if (Dialogs::messageBox(QStringLiteral("Clearing monitor data?"), mtInformation, {mbYes, mbNo}) != mrYes) return;
    btStopClick();
    clearSamples();
    clearGraf();
}

// --- parameter files

void TfmMon::saveParameters()
{
    const QStringList lines =
        MonSamples::parameterLines(edIntMin->text(), edSession->text(), cbEachSession->isChecked(), markedStatistics());
    QString path = Dialogs::getSaveFileName(this, QStringLiteral("Save Parameters"),
                                            win::joinPath(monitor_.currMonInitDir, monitor_.currMonInitFile),
                                            QStringLiteral("MON (*.mon)"));
    if (path.isEmpty()) return;
    // The ending is added only when the name has none: run1 becomes run1.mon, while run1.txt stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".mon");
    const QString problem = win::writeAnsiLines(path, lines);
    if (!problem.isEmpty()) throw EZorvError(problem);
    // Reached only after a successful write, so a failed save does not change the remembered file,
    // which the constructor loads when the window is created.
    TfmMonitor::FileDirName(path, monitor_.currMonInitFile, monitor_.currMonInitDir);
}

void TfmMon::loadParametersClick()
{
    QString path = Dialogs::getOpenFileName(this, QStringLiteral("Load Parameters"),
                                            win::joinPath(monitor_.currMonInitDir, monitor_.currMonInitFile),
                                            QStringLiteral("MONITOR (*.MON)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".MON");
    loadParameters(path);
}

// The marks are cleared before the file is read, so an unreadable file leaves nothing marked and
// the other fields as they were. An interval or session that the file lacks keeps its present
// value.
void TfmMon::loadParameters(const QString& fileName)
{
    for (int row = 0; row < sgParams->rowCount(); ++row)
        sgParams->item(row, 0)->setText(QStringLiteral(" "));
    const std::optional<QString> text = win::readTextFile(fileName);
    if (!text) return;
    const MonSamples::Parameters parameters = MonSamples::readParameters(*text);
    if (parameters.interval) edIntMin->setText(*parameters.interval);
    // Set before the check box, because a non-empty session text unchecks Each Session through
    // sessionEdited.
    if (parameters.session) edSession->setText(*parameters.session);
    if (parameters.eachSession) cbEachSession->setChecked(*parameters.eachSession);
    for (const QString& number : parameters.choice.value_or(QStringList())) {
        for (int row = 0; row < sgParams->rowCount(); ++row) {
            if (sgParams->item(row, 3)->text() != number.trimmed()) continue;
            sgParams->item(row, 0)->setText(kMarked);
            break;
        }
    }
}
