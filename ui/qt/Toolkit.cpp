#include "Toolkit.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <vector>

namespace ui {

namespace {

using calc::CalcFailure;

const char *const kBaseFontProperty = "vardosaBaseFont";
const char *const kCopyAction = "copia";
constexpr qreal kFitStep = 0.25;

// The artwork the build draws is compiled in as Qt resources under its file name.
QString resourcePath(const char *file) { return QStringLiteral(":/") + QLatin1String(file); }

QRect pixelRect(const ControlRow &c)
{
    return QRect(twipsToPixels(c.left), twipsToPixels(c.top), twipsToPixels(c.width),
                 twipsToPixels(c.height));
}

QFont makeFont(const FontChoice &choice)
{
    QFont font;
    font.setFamilies(QString::fromUtf8(choice.families).split(u','));
    font.setPointSizeF(choice.pointSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// A result that is cut off reads as another number: draw a text wider than
// the display in the largest smaller size that fits, any other at the base size.
void fitFont(QLabel &label)
{
    const QVariant base = label.property(kBaseFontProperty);
    if (!base.isValid())
        return;
    QFont font = base.value<QFont>();
    const qreal available = label.contentsRect().width() - 2 * label.margin();
    const QString text = label.text();
    while (font.pointSizeF() > kFitStep
           && QFontMetricsF(font).horizontalAdvance(text) > available)
        font.setPointSizeF(font.pointSizeF() - kFitStep);
    label.setFont(font);
}

QWidget *createControl(QWidget &window, const ControlRow &c, const QFont &resultFont)
{
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
    case ControlKind::PictureBox: {
        // Drawn at its natural size from the top-left corner, clipped to the box.
        auto *box = new QLabel(&window);
        box->setTextFormat(Qt::PlainText);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c.picture) {
            const QPixmap picture(resourcePath(c.picture));
            if (picture.isNull())
                qWarning("VARDOSA: the picture %s cannot be decoded; is Qt's image-format "
                         "plugin for it installed?", c.picture);
            box->setPixmap(picture);
        }
        return box;
    }
    case ControlKind::TextField: {
        auto *field = new QLineEdit(text, &window);
        // QLineEdit truncates at 32767 characters unless told otherwise.
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    }
    case ControlKind::Label: {
        auto *label = new QLabel(text, &window);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c.look == Look::ResultDisplay) {
            label->setBackgroundRole(QPalette::Base);
            label->setForegroundRole(QPalette::Text);
            label->setAutoFillBackground(true);
            // White on the grey window, like a field; a small inset keeps the
            // digits off its edges.
            label->setContentsMargins(3, 1, 3, 1);
            label->setFont(resultFont);
            label->setProperty(kBaseFontProperty, resultFont);
            // The result is there to be copied elsewhere; the display still
            // never takes the focus, as no label does.
            auto *copy = new QAction(QStringLiteral("Copia"), label);
            copy->setObjectName(QLatin1String(kCopyAction));
            copy->setEnabled(false); // nothing to copy until a result shows
            QObject::connect(copy, &QAction::triggered, label, [label] {
                QGuiApplication::clipboard()->setText(label->text());
            });
            label->addAction(copy);
            label->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
        return label;
    }
    case ControlKind::PushButton: {
        auto *button = new QPushButton(text, &window);
        // Enter on the focused button presses it, as Space does. In a window
        // that is not a dialog nothing else makes a default button of it, so
        // Enter and Escape in a field still run nothing.
        button->setAutoDefault(true);
        button->setDefault(false);
        return button;
    }
    }
    return nullptr;
}

template <typename Widget>
Widget &reach(QWidget &window, const char *name, CalcFailure::Control control,
              CalcFailure::Operation operation)
{
    QWidget *widget = window.findChild<QWidget *>(QString::fromLatin1(name),
                                                   Qt::FindDirectChildrenOnly);
    if (!widget)
        throw controlAccessFailure(int(ControlError::NoSuchControl), control, operation, name);
    auto *typed = qobject_cast<Widget *>(widget);
    if (!typed)
        throw controlAccessFailure(int(ControlError::WrongKindOfControl), control, operation, name);
    return *typed;
}

// After the report, the field the failure is about has the focus with its
// whole text selected, so that what the user types next replaces it; while
// the window waits to be active again after a message box, the focus is
// its once it is. A failure of no one field leaves the focus where it was.
void focusFailedField(QWidget &window, const CalcFailure &failure)
{
    if (failure.field().empty())
        return;
    auto *field = window.findChild<QLineEdit *>(QString::fromStdString(failure.field()),
                                                Qt::FindDirectChildrenOnly);
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

void buildForm(QWidget &window, const Form &form)
{
    window.setWindowTitle(QString::fromUtf8(form.caption));
    window.setFixedSize(twipsToPixels(form.clientWidth), twipsToPixels(form.clientHeight));
    window.setFont(makeFont(form.font));
    window.setWindowIcon(QIcon(resourcePath(form.icon)));
    const QFont resultFont = makeFont(form.resultFont);

    std::vector<std::pair<int, QWidget *>> focusChain;
    for (const ControlRow &c : form.controls) {
        QWidget *widget = createControl(window, c, resultFont);
        widget->setObjectName(QString::fromLatin1(c.name));
        widget->setGeometry(pixelRect(c));
        if (widget->focusPolicy() != Qt::NoFocus)
            focusChain.emplace_back(c.tabIndex, widget);
    }
    for (const ControlRow &c : form.controls) {
        if (!c.captionedBy)
            continue;
        QWidget *widget = window.findChild<QWidget *>(QString::fromLatin1(c.name));
        const QString caption =
            window.findChild<QLabel *>(QString::fromLatin1(c.captionedBy))->text();
        if (c.kind == ControlKind::TextField)
            widget->setAccessibleName(caption);
        else // a display keeps its text as its name: that is what is read out
            widget->setAccessibleDescription(caption);
    }
    for (const LineRow &l : form.lines) {
        auto *line = new QFrame(&window);
        line->setObjectName(QString::fromLatin1(l.name));
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setLineWidth(1);
        const QPoint from(twipsToPixels(l.x1), twipsToPixels(l.y1));
        const QPoint to(twipsToPixels(l.x2), twipsToPixels(l.y2));
        line->setGeometry(QRect(from, to).normalized());
    }

    std::sort(focusChain.begin(), focusChain.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < focusChain.size(); ++i)
        QWidget::setTabOrder(focusChain[i - 1].second, focusChain[i].second);
    if (!focusChain.empty())
        focusChain.front().second->setFocus(Qt::OtherFocusReason);
}

QString readText(QWidget &window, const char *name)
{
    return reach<QLineEdit>(window, name, CalcFailure::Control::TextField,
                            CalcFailure::Operation::ReadText)
        .text();
}

void setText(QWidget &window, const char *name, const QString &text)
{
    QLabel &label = reach<QLabel>(window, name, CalcFailure::Control::Label,
                                  CalcFailure::Operation::SetText);
    label.setText(text);
    fitFont(label);
    if (auto *copy = label.findChild<QAction *>(QLatin1String(kCopyAction),
                                                Qt::FindDirectChildrenOnly))
        copy->setEnabled(!text.isEmpty());
}

void bindClick(QAbstractButton &button, QWidget &window, std::function<void()> command,
               FailureReporter report)
{
    QObject::connect(&button, &QAbstractButton::clicked, &window,
                     [&window, command = std::move(command), report = std::move(report)] {
                         try {
                             command();
                         } catch (const CalcFailure &failure) {
                             report(window, failure);
                             focusFailedField(window, failure);
                         }
                     });
}

void reportFailure(QWidget &window, const CalcFailure &failure)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VARDOSA"),
                    QString::fromStdU16String(failureMessage(failure)),
                    QMessageBox::Ok, &window);
    box.setTextFormat(Qt::PlainText); // the description quotes what the user typed
    box.exec();
}

} // namespace ui
