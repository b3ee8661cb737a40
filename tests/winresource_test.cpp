// The Windows resources of VARDOSA.exe, compiled here with the MinGW resource
// compiler and read back from the .res file: icon ids, version numbers, strings.
#include <QFile>
#include <QMap>
#include <QTest>

#include <cstdint>

namespace {

constexpr unsigned kRtIcon = 3, kRtRcData = 10, kRtGroupIcon = 14, kRtVersion = 16,
                   kRtManifest = 24;

// qFatal ends the whole program, so a missing file is not mistaken for an empty resource.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

unsigned u16(const QByteArray &b, qsizetype at)
{
    // Low byte first: 09 04 gives 0x0409. The cast to an unsigned byte matters, since a char may
    // be signed and 0xff would otherwise spread its sign over the upper bits.
    return std::uint8_t(b.at(at)) | unsigned(std::uint8_t(b.at(at + 1))) << 8;
}
unsigned u32(const QByteArray &b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; }
// Rounds up to the next multiple of four: 5 becomes 8, and 8 stays 8.
qsizetype align4(qsizetype at) { return (at + 3) & ~qsizetype(3); }

struct Resource
{
    unsigned type, id, language;
    QString name; // for a resource named by a string; id is then 0
    QByteArray data;
};

// A .res file: records of data size, header size, type, name and language,
// each record's parts aligned to four bytes. A type or name is a number
// (0xffff, then the number) or a NUL-terminated UTF-16 string.
QList<Resource> readRes(const QByteArray &res)
{
    QList<Resource> out;
    for (qsizetype at = 0; at < res.size();) {
        const unsigned dataSize = u32(res, at), headerSize = u32(res, at + 4);
        qsizetype p = at + 8;
        // Reads one type or name at p and moves p behind it. It sets either the number or the
        // string, so the other keeps its initial value. The offsets can be aligned from the start
        // of the file because each record itself starts on a multiple of four.
        auto readIdOrName = [&](unsigned &id, QString &name) {
            if (u16(res, p) == 0xffff) {
                id = u16(res, p + 2);
                p += 4;
                return;
            }
            for (; u16(res, p) != 0; p += 2)
                name += QChar(char16_t(u16(res, p)));
            p = align4(p + 2);
        };
        unsigned type = 0, id = 0;
        QString typeName, name;
        readIdOrName(type, typeName);
        readIdOrName(id, name);
        if (!typeName.isEmpty())
            qFatal("a resource type that is not a number");
        // p now stands at DataVersion, which takes four bytes, and MemoryFlags takes two, so the
        // language lies at 6.
        const unsigned language = u16(res, p + 6); // after DataVersion and MemoryFlags
        if (dataSize > 0)                          // the first record is an empty marker
            out.append({type, id, language, name, res.mid(at + headerSize, dataSize)});
        // The header size counts from the start of the record and includes the two size fields, so
        // the data starts at at + headerSize and the next record at the aligned end of the data.
        at = align4(at + headerSize + dataSize);
    }
    return out;
}

// One node of VS_VERSIONINFO: length, value length, type, key, value, children.
struct VersionNode
{
    QString key;
    QByteArray value;
    QList<VersionNode> children;
};

// Reads a node and, by recursion, all below it. Offsets stay relative to the whole block, because
// the padding is counted from there; a child is therefore not cut out into an array of its own.
VersionNode readVersionNode(const QByteArray &b, qsizetype at)
{
    const qsizetype end = at + u16(b, at);
    const unsigned valueLength = u16(b, at + 2), isText = u16(b, at + 4);
    VersionNode node;
    qsizetype p = at + 6;
    for (; u16(b, p) != 0; p += 2)
        node.key += QChar(char16_t(u16(b, p)));
    p = align4(p + 2);
    // The length of a text value is counted in UTF-16 units and that of a binary one in bytes:
    // "1.00" with its terminator has length 5 and takes 10 bytes.
    const qsizetype valueBytes = isText ? valueLength * 2 : valueLength;
    node.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p < end) {
        node.children.append(readVersionNode(b, p));
        // A child's length leaves out the padding after it, so the step is rounded up. The loop
        // relies on that length being above zero to move on.
        p = align4(p + u16(b, p));
    }
    return node;
}

QString text(const QByteArray &utf16z)
{
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16z.constData()),
                                   utf16z.size() / 2);
    // The stored value includes its terminator, which would make the comparison with a plain
    // string fail.
    while (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

} // namespace

class TestWinResource : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, which only read the list; pointers they take into it
    // therefore stay valid.
    void initTestCase() { m_resources = readRes(readFile(QStringLiteral(VARDOSA_RES_FILE))); }
    void iconGroup();
    void versionRecord();
    void manifestAndPicture();

private:
    QList<Resource> m_resources;
};

void TestWinResource::iconGroup()
{
    QList<Resource> icons, groups;
    for (const Resource &r : m_resources) {
        if (r.type == kRtIcon)
            icons << r;
        if (r.type == kRtGroupIcon)
            groups << r;
    }
    QCOMPARE(icons.size(), 1);
    QCOMPARE(icons[0].id, 30001u);
    QCOMPARE(icons[0].data, readFile(QStringLiteral(VARDOSA_ART_DIR "/icon-image.bin")));
    QCOMPARE(u32(icons[0].data, 0), 40u); // a BITMAPINFOHEADER...
    QCOMPARE(u16(icons[0].data, 14), 4u); // ...of 4 bits per pixel

    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0].id, 1u);
    // A header of six bytes, then one entry: width at 6, height at 7, number of colours at 8, bits
    // per pixel at 12, size of the image at 14 and its id at 18. The 16 colours agree with 4 bits
    // per pixel.
    const QByteArray &g = groups[0].data;
    QCOMPARE(u16(g, 2), 1u); // icons
    QCOMPARE(u16(g, 4), 1u); // one member...
    QCOMPARE(std::uint8_t(g.at(6)), 32);
    QCOMPARE(std::uint8_t(g.at(7)), 32);
    QCOMPARE(std::uint8_t(g.at(8)), 16);
    QCOMPARE(u16(g, 12), 4u);
    QCOMPARE(u32(g, 14), unsigned(icons[0].data.size()));
    QCOMPARE(u16(g, 18), 30001u); // ...which is image 30001
}

void TestWinResource::versionRecord()
{
    const Resource *version = nullptr;
    for (const Resource &r : m_resources)
        if (r.type == kRtVersion)
            version = &r;
    QVERIFY(version);
    QCOMPARE(version->id, 1u);
    QCOMPARE(version->language, 0x0409u);

    const VersionNode root = readVersionNode(version->data, 0);
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
    const QByteArray &fixed = root.value;
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(u32(fixed, 0), 0xfeef04bdu);
    QCOMPARE(u32(fixed, 8), 0x00010000u);  // file version 1.0...
    QCOMPARE(u32(fixed, 12), 0x00000000u); // ...0.0
    QCOMPARE(u32(fixed, 16), 0x00010000u); // product version 1.0...
    QCOMPARE(u32(fixed, 20), 0x00000000u); // ...0.0
    QCOMPARE(u32(fixed, 32), 0x40004u);    // for 32-bit Windows NT
    QCOMPARE(u32(fixed, 36), 0x1u);        // an application

    QMap<QString, QString> strings;
    QString table;
    unsigned translation = 0;
    for (const VersionNode &child : root.children) {
        if (child.key == u"StringFileInfo") {
            QCOMPARE(child.children.size(), 1);
            table = child.children[0].key;
            for (const VersionNode &s : child.children[0].children)
                strings.insert(s.key, text(s.value));
        } else if (child.key == u"VarFileInfo") {
            // value(0) gives an empty node if there is no child, so the comparison fails and
            // leaves the function before the next line reads element 0.
            QCOMPARE(child.children.value(0).key, QStringLiteral("Translation"));
            translation = u32(child.children[0].value, 0);
        }
    }
    QCOMPARE(table, QStringLiteral("040904B0"));
    // The low half is the language 0x0409 and the high half the code page 0x04b0. The table's key
    // above holds the same two numbers with the language first.
    QCOMPARE(translation, 0x04b00409u); // US English, Unicode (1200)
    const QMap<QString, QString> expected = {
        {QStringLiteral("FileDescription"), QStringLiteral("VARDOSA")},
        {QStringLiteral("FileVersion"), QStringLiteral("1.00")},
        {QStringLiteral("ProductVersion"), QStringLiteral("1.00")},
        {QStringLiteral("ProductName"), QStringLiteral("VARDOSA")},
        {QStringLiteral("InternalName"), QStringLiteral("VARDOSA")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("VARDOSA.exe")},
    };
    // The maps are compared whole, so an additional string fails as much as a missing one.
    QCOMPARE(strings, expected);
}

void TestWinResource::manifestAndPicture()
{
    const Resource *manifest = nullptr, *picture = nullptr;
    for (const Resource &r : m_resources) {
        // Id 1 is where Windows looks for the manifest of a program when it starts it.
        if (r.type == kRtManifest && r.id == 1)
            manifest = &r;
        if (r.type == kRtRcData && r.id == 2) // the picture
            picture = &r;
    }
    QVERIFY(manifest);
    QCOMPARE(manifest->data, readFile(QStringLiteral(VARDOSA_MANIFEST_FILE)));
    QVERIFY(manifest->data.contains("Microsoft.Windows.Common-Controls"));
    QVERIFY(manifest->data.contains("PerMonitorV2"));
    QVERIFY(picture);
    QCOMPARE(picture->data, readFile(QStringLiteral(VARDOSA_ART_DIR "/picture.gif")));
    // And as the window draws it, for each scale: RT_BITMAP holds a .bmp
    // without its 14-byte file header.
    const std::pair<quint32, const char *> bitmaps[] = {
        {3, "/picture.bmp"}, {4, "/picture@1.5x.bmp"}, {5, "/picture@2x.bmp"}};
    for (const auto &[id, file] : bitmaps) {
        const Resource *bitmap = nullptr;
        for (const Resource &r : m_resources)
            if (r.type == 2 && r.id == id)
                bitmap = &r;
        QVERIFY2(bitmap, file);
        // The file's first 14 bytes are skipped, and all that follows must match the resource byte
        // for byte.
        QCOMPARE(bitmap->data,
                 readFile(QStringLiteral(VARDOSA_ART_DIR) + QLatin1String(file)).mid(14));
    }
}

QTEST_GUILESS_MAIN(TestWinResource)
#include "winresource_test.moc"
