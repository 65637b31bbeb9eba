/*
 * Shows a display schedule for editing and turns it back into text. The text has three parts
 * separated by commas: date, hours and weekdays, as in "12/25,9-17,0/1/1/1/1/1/0". LoadSchedule
 * spreads the parts over the controls, the three switches enable their controls through
 * ApplyEnablingRule, and Confirm joins the parts again. Only Confirm replaces the no-change
 * result, so every other way out leaves it standing.
 */
#include "ui/qt/PicSet.h"

#include "core/NumberText.h"
#include "core/StringHelpers.h"
#include "platform/Platform.h"
#include "ui/qt/Twips.h"

namespace hinatamado {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A weekday box the user only ticks or clears; the grey state comes from a
// stored schedule alone.
class WeekdayBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The stock tristate box would pass through grey on its way round. Here a ticked box is
    // cleared, and a clear or grey one is ticked, so a grey state is lost at the first click.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// The text before and after the first `separator`; without one, everything
// goes to the second box.
std::pair<std::string, std::string> SplitPair(const std::string& part, char separator) {
    const size_t at = part.find(separator);
    // "25" becomes "" and "25", so a date without a slash fills the day box and leaves the month
    // empty.
    if (at == std::string::npos) return {std::string(), part};
    // Only the first separator counts: "12/25" gives "12" and "25", while "1/2/3" gives "1" and
    // "2/3".
    return {part.substr(0, at), part.substr(at + 1)};
}

}  // namespace

PicSet::PicSet(const std::string& schedule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PicSet"));
    setWindowTitle(Text("壁紙表示の設定"));
    setFixedSize(TwipsSize(4530, 3045));

    auto checkBox = [this](const char* name, const char* caption, QRect place) {
        auto* box = new QCheckBox(Text(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(place);
        return box;
    };
    auto textBox = [this](const char* name, QRect place) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(place);
        return box;
    };
    auto label = [this](const char* name, const char* caption, int left, int top) {
        auto* text = new QLabel(Text(caption), this);
        text->setObjectName(QString::fromLatin1(name));
        text->move(Twips(left), Twips(top));
        text->adjustSize();
        return text;
    };

    Check1 = checkBox("Check1", "指定した日付のみ表示する(&D)", TwipsRect(120, 120, 2655, 255));
    Text1 = textBox("Text1", TwipsRect(480, 480, 375, 270));
    Label1 = label("Label1", "月", 960, 525);
    Text2 = textBox("Text2", TwipsRect(1320, 480, 375, 270));
    Label2 = label("Label2", "日", 1800, 525);
    Check2 = checkBox("Check2", "指定した時間帯に表示する(&H)", TwipsRect(120, 960, 2655, 255));
    Text3 = textBox("Text3", TwipsRect(480, 1320, 375, 270));
    Label3 = label("Label3", "時 から", 960, 1365);
    Text4 = textBox("Text4", TwipsRect(1560, 1320, 375, 270));
    Label4 = label("Label4", "時まで", 2040, 1365);
    Check3 = checkBox("Check3", "指定した曜日に表示する(&W)", TwipsRect(120, 1680, 2655, 300));
    static const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        auto* box = new WeekdayBox(Text(kWeekdays[i]), this);
        box->setObjectName(QStringLiteral("Check4(%1)").arg(i));
        box->setTristate(true);
        // The boxes start 480 twips apart, at 480 for the first and 3360 for the last. Each is 495
        // wide and so reaches 15 twips into the next one.
        box->setGeometry(TwipsRect(480 * (i + 1), 2040, 495, 255));
        Check4[static_cast<size_t>(i)] = box;
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(2040, 2520, 1095, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(Text("キャンセル"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(3240, 2520, 1095, 375));

    // The weekday boxes come after OK and the cancel button in the tab order, although they stand
    // above them.
    QWidget* order[] = {Check1, Text1, Text2, Check2, Text3, Text4, Check3, Command1, Command2,
                        Check4[0], Check4[1], Check4[2], Check4[3], Check4[4], Check4[5], Check4[6]};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    for (QCheckBox* box : {Check1, Check2, Check3}) {
        WidenToCaption(box);
        // Connected before the schedule is loaded, so that the ticks set by LoadSchedule enable
        // their controls too.
        connect(box, &QCheckBox::stateChanged, this, [this] { ApplyEnablingRule(); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Confirm(); });
    // Esc and the close box end in reject() too; the result stays "!!".
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Needed once by hand: a switch that stays off emits no change, and its text or weekday boxes
    // would otherwise start enabled.
    ApplyEnablingRule();
    LoadSchedule(schedule);
    Check1->setFocus();
    CentreOnScreen(this);
}

// Switching a part off only disables its controls. What they hold is kept and shows again as it
// was when the part is switched back on.
void PicSet::ApplyEnablingRule() {
    const bool date = Check1->isChecked(), hours = Check2->isChecked(), weekdays = Check3->isChecked();
    Text1->setEnabled(date);
    Text2->setEnabled(date);
    Text3->setEnabled(hours);
    Text4->setEnabled(hours);
    for (QCheckBox* box : Check4) box->setEnabled(weekdays);
}

void PicSet::LoadSchedule(const std::string& schedule) {
    // An empty schedule leaves all three switches off and the boxes empty.
    if (schedule.empty()) return;
    const std::vector<std::string> parts = SplitAll(schedule, ",");
    if (!parts[0].empty()) {
        Check1->setChecked(true);
        auto [month, day] = SplitPair(parts[0], '/');
        Text1->setText(QString::fromStdString(month));
        Text2->setText(QString::fromStdString(day));
    }
    // The later parts may be missing; a missing or empty part leaves its switch off.
    if (parts.size() > 1 && !parts[1].empty()) {
        Check2->setChecked(true);
        auto [first, last] = SplitPair(parts[1], '-');
        Text3->setText(QString::fromStdString(first));
        Text4->setText(QString::fromStdString(last));
    }
    // A schedule of more than three parts is not a weekday schedule.
    if (parts.size() == 3 && !parts[2].empty()) {
        Check3->setChecked(true);
        const std::vector<std::string> values = SplitAll(parts[2], "/");
        // With fewer than seven values the remaining days stay clear, and values beyond the
        // seventh are ignored.
        for (size_t i = 0; i < 7 && i < values.size(); ++i) {
            const std::optional<int64_t> state = WholeNumberFromText(values[i]);
            // A value that is no whole number from 0 to 2 leaves its day clear, and the days after
            // it are still read.
            if (!state || *state < 0 || *state > 2) continue;
            // 0 is clear, 1 ticked and 2 grey, the same digits that Confirm writes.
            Check4[i]->setCheckState(*state == 0 ? Qt::Unchecked : *state == 1 ? Qt::Checked : Qt::PartiallyChecked);
        }
    }
}

// A refused entry returns before result_ is touched, so the dialog stays open with everything the
// user typed.
void PicSet::Confirm() {
    auto refuse = [] {
        platform::Current().dialogs().MessageBox(0, "必要な数値を入力してください", "設定", platform::MB_ICONINFORMATION);
    };
    std::string date;
    if (Check1->isChecked()) {
        date = Text1->text().toStdString() + "/" + Text2->text().toStdString();
        // The bare separator means that both boxes are empty. One filled box is enough: 12 alone
        // gives "12/".
        if (date == "/") return refuse();
    }
    std::string hours;
    if (Check2->isChecked()) {
        hours = Text3->text().toStdString() + "-" + Text4->text().toStdString();
        if (hours == "-") return refuse();
    }
    std::string weekdays;
    if (Check3->isChecked()) {
        for (size_t i = 0; i < Check4.size(); ++i) {
            if (i > 0) weekdays += '/';
            const Qt::CheckState state = Check4[i]->checkState();
            // Grey is written back as 2, so a stored grey day survives when the user doesn't click
            // it. Seven clear days still give "0/0/0/0/0/0/0", which counts as a part that is on.
            weekdays += state == Qt::Checked ? '1' : state == Qt::PartiallyChecked ? '2' : '0';
        }
    }
    // Both commas are written even for parts that are off, so three parts off give ",,", two
    // characters long. The shortest text with a part on has four, such as "1/,,".
    std::string result = date + "," + hours + "," + weekdays;
    // All three parts off: the picture has no schedule.
    if (result.size() < 3) result.clear();
    result_ = result;
    accept();
}

}  // namespace hinatamado
