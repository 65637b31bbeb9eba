// Run when the program is built: writes a qt.conf naming every path of the
// Qt the program is built with, as Qt itself knows them before an
// application object exists. Built into the window module, it is the qt.conf
// Qt reads first, so that none beside the executable (QtPluginFolders.h) is
// ever read; a qt.conf that leaves a path out would put it under the
// executable's folder.
#include <QFile>
#include <QLibraryInfo>
#include <QTextStream>
#include <utility>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    QTextStream out(&file);
    const std::pair<const char*, QLibraryInfo::LibraryPath> keys[] = {
        {"Prefix", QLibraryInfo::PrefixPath},
        {"Documentation", QLibraryInfo::DocumentationPath},
        {"Headers", QLibraryInfo::HeadersPath},
        {"Libraries", QLibraryInfo::LibrariesPath},
        {"LibraryExecutables", QLibraryInfo::LibraryExecutablesPath},
        {"Binaries", QLibraryInfo::BinariesPath},
        {"Plugins", QLibraryInfo::PluginsPath},
        {"QmlImports", QLibraryInfo::QmlImportsPath},
        {"ArchData", QLibraryInfo::ArchDataPath},
        {"Data", QLibraryInfo::DataPath},
        {"Translations", QLibraryInfo::TranslationsPath},
        {"Examples", QLibraryInfo::ExamplesPath},
        {"Tests", QLibraryInfo::TestsPath},
        {"Settings", QLibraryInfo::SettingsPath},
    };
    out << "[Paths]\n";
    for (const auto& [key, path] : keys) out << key << '=' << QLibraryInfo::path(path) << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
