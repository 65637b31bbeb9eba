/*
 * Draws the display schedule's behaviour in Qt widgets. The constructor builds the controls from
 * the table layout::kPicSet, looks up the widgets it needs, adjusts the captions and attaches
 * itself to the behaviour. From then on a user's action becomes a command for the behaviour's Run,
 * and the behaviour answers through the Show, Enable and Close methods, which decide nothing
 * themselves. The behaviour is held by reference and must outlive the dialog.
 */
#include "ui/qt/PicSetDialog.h"

#include <QProxyStyle>
#include <algorithm>

#include "ui/Layout.h"
#include "ui/qt/Twips.h"
#include "ui/qt/WidgetsFromLayout.h"

namespace hinatamado {
namespace {

// The weekday boxes stand one close beside the next; each caption keeps to
// its own box, nearer to it than to the box that follows.
class CaptionSpacing : public QProxyStyle {
public:
    explicit CaptionSpacing(int spacing) : spacing_(spacing) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) return spacing_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int spacing_;
};

// One spacing serves the whole row, taken from its widest caption. With a pitch of 40 pixels, an
// indicator of 13 and a widest caption of 12, 15 are free and each caption stands 5 after its box;
// a crowded row still gets 1.
void KeepCaptionsWithTheirBoxes(const std::array<QCheckBox*, PicSet::kWeekdays>& days, QObject* owner) {
    const int pitch = days[1]->x() - days[0]->x();
    const int indicator = days[0]->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, days[0]);
    int widest = 0;
    for (QCheckBox* box : days) widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->text()));
    // A third of the free room before the caption, two thirds after it.
    auto* style = new CaptionSpacing(std::max(1, (pitch - indicator - widest) / 3));
    // setStyle does not take ownership, so the dialog owns the style the boxes share.
    style->setParent(owner);
    for (QCheckBox* box : days) box->setStyle(style);
}

// A caption after a text box ("月", "時 から") stands a quarter of a letter
// after its box, leaving the rest of the room before the next box.
void FollowBox(QLabel* label, const QWidget* box) {
    // U+3042 is a full-width kana: where it is 12 pixels wide the gap is 3.
    const int gap = std::max(1, label->fontMetrics().horizontalAdvance(QChar(0x3042)) / 4);
    // right() is the last pixel inside the box: one at 100 that is 30 wide gives 129, so a gap of
    // 3 puts the label at 133.
    label->move(box->geometry().right() + 1 + gap, label->y());
}

}  // namespace

PicSetDialog::PicSetDialog(PicSet& behaviour, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      behaviour_(behaviour) {
    LayoutWidgets built = BuildFromLayout(this, layout::kPicSet, {}, [this](Command command, const CommandInput& input) {
        behaviour_.Run(command, input);
    });
    Check1 = built.Get<QCheckBox>("Check1");
    Text1 = built.Get<QLineEdit>("Text1");
    Label1 = built.Get<QLabel>("Label1");
    Text2 = built.Get<QLineEdit>("Text2");
    Label2 = built.Get<QLabel>("Label2");
    Check2 = built.Get<QCheckBox>("Check2");
    Text3 = built.Get<QLineEdit>("Text3");
    Label3 = built.Get<QLabel>("Label3");
    Text4 = built.Get<QLineEdit>("Text4");
    Label4 = built.Get<QLabel>("Label4");
    Check3 = built.Get<QCheckBox>("Check3");
    // FindRunning's answer is used unchecked and Get merely casts, so the table must hold a check
    // box for each weekday number.
    for (int day = 0; day < PicSet::kWeekdays; ++day)
        Check4[static_cast<size_t>(day)] =
            built.Get<QCheckBox>(layout::FindRunning(layout::kPicSet, Command::ClickWeekday, day)->name);
    Command1 = built.Get<QPushButton>("Command1");
    Command2 = built.Get<QPushButton>("Command2");
    for (int part = 0; part < PicSet::kParts; ++part)
        switches_[static_cast<size_t>(part)] =
            built.Get<QCheckBox>(layout::FindRunning(layout::kPicSet, Command::SwitchPart, part)->name);
    // Stored by their number in the table, two to a part: 0 and 1, then 2 and 3. EnablePart counts
    // on this order.
    for (int box = 0; box < PicSet::kTextBoxes; ++box)
        texts_[static_cast<size_t>(box)] =
            built.Get<QLineEdit>(layout::FindRunning(layout::kPicSet, Command::EditText, box)->name);
    KeepCaptionsWithTheirBoxes(Check4, this);
    FollowBox(Label1, Text1);
    FollowBox(Label2, Text2);
    FollowBox(Label3, Text3);
    FollowBox(Label4, Text4);


    // Comes after the pointers are set, since the behaviour draws through them.
    behaviour_.Attach(*this);
    Check1->setFocus();
    CentreOnScreen(this);
}

intptr_t PicSetDialog::BoxOwner() { return static_cast<intptr_t>(winId()); }

void PicSetDialog::ShowSwitch(int part, bool on) { switches_[static_cast<size_t>(part)]->setChecked(on); }

void PicSetDialog::EnablePart(int part, bool enabled) {
    if (part == 2) {
        for (QCheckBox* box : Check4) box->setEnabled(enabled);
        return;
    }
    texts_[static_cast<size_t>(part * 2)]->setEnabled(enabled);
    texts_[static_cast<size_t>(part * 2 + 1)]->setEnabled(enabled);
    // The boxes' words grey with them, as the weekdays' captions do.
    (part == 0 ? Label1 : Label3)->setEnabled(enabled);
    (part == 0 ? Label2 : Label4)->setEnabled(enabled);
}

void PicSetDialog::ShowText(int box, const std::string& text) {
    texts_[static_cast<size_t>(box)]->setText(QString::fromStdString(text));
}

void PicSetDialog::ShowWeekday(int day, WeekdayState state) {
    Check4[static_cast<size_t>(day)]->setCheckState(state == WeekdayState::Ticked ? Qt::Checked
                                                    : state == WeekdayState::Grey ? Qt::PartiallyChecked
                                                                                  : Qt::Unchecked);
}

void PicSetDialog::Close() { QDialog::done(QDialog::Accepted); }

}  // namespace hinatamado
