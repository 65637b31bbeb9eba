#include "ui/PreviewPreference.h"

#include <QSettings>

#include "core/NumberText.h"

namespace hinatamado {
namespace {
const char* const kApplication = "Tavric";
const char* const kValue = "QOVA/Preview";
}  // namespace

std::optional<int> ReadPreviewPreference() {
    QSettings store(QString::fromLatin1(kApplication), QString::fromLatin1(kApplication));
    const QVariant value = store.value(QString::fromLatin1(kValue), QStringLiteral("1"));
    const std::optional<int64_t> number = WholeNumberFromText(value.toString().toStdString());
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
    return static_cast<int>(*number);
}

void StorePreviewPreference(bool previewOn) {
    QSettings store(QString::fromLatin1(kApplication), QString::fromLatin1(kApplication));
    store.setValue(QString::fromLatin1(kValue), previewOn ? QStringLiteral("1") : QStringLiteral("0"));
    store.sync();
}

}  // namespace hinatamado
