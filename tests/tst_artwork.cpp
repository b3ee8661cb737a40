// The icon and the picture, read byte for byte from the files the build drew,
// and decoded as the program decodes them.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

namespace {

QByteArray readArt(const char *name)
{
    QFile file(QStringLiteral(VARDOSA_ART_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return file.readAll();
}

unsigned u8(const QByteArray &b, qsizetype at) { return std::uint8_t(b.at(at)); }
unsigned le16(const QByteArray &b, qsizetype at) { return u8(b, at) | u8(b, at + 1) << 8; }
unsigned le32(const QByteArray &b, qsizetype at) { return le16(b, at) | le16(b, at + 2) << 16; }

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void iconFile();
    void pictureFile();
    void imagePluginsPresent();
    void decodedAsDrawn();
    void drawnByHand();
};

void TestArtwork::iconFile()
{
    const QByteArray ico = readArt("vardosa.ico");
    QCOMPARE(le16(ico, 0), 0u);  // reserved
    QCOMPARE(le16(ico, 2), 1u);  // an icon, not a cursor
    QCOMPARE(le16(ico, 4), 1u);  // one image
    QCOMPARE(u8(ico, 6), 32u);   // width
    QCOMPARE(u8(ico, 7), 32u);   // height
    QCOMPARE(u8(ico, 8), 16u);   // colours
    QCOMPARE(le16(ico, 10), 1u); // planes
    QCOMPARE(le16(ico, 12), 4u); // bits per pixel
    const unsigned offset = le32(ico, 18);
    QCOMPARE(offset, 22u);
    QCOMPARE(le32(ico, 14), unsigned(ico.size()) - offset);

    // BITMAPINFOHEADER: 32 wide, 64 high (colours and mask), 4 bpp, uncompressed.
    QCOMPARE(le32(ico, offset), 40u);
    QCOMPARE(le32(ico, offset + 4), 32u);
    QCOMPARE(le32(ico, offset + 8), 64u);
    QCOMPARE(le16(ico, offset + 12), 1u);
    QCOMPARE(le16(ico, offset + 14), 4u);
    QCOMPARE(le32(ico, offset + 16), 0u);
    // Header, 16 palette entries, 32 rows of 16 bytes, a 1-bit mask of 32 rows of 4 bytes.
    const qsizetype maskAt = offset + 40 + 16 * 4 + 32 * 16;
    QCOMPARE(ico.size(), maskAt + 32 * 4);
    // The mask is used: transparent corners, an opaque middle (rows are bottom-up).
    QCOMPARE(u8(ico, maskAt) & 0x80u, 0x80u);
    QCOMPARE(u8(ico, maskAt + 16 * 4 + 2) & 0x80u, 0u);
}

void TestArtwork::pictureFile()
{
    const QByteArray gif = readArt("picture.gif");
    QCOMPARE(gif.left(6), QByteArray("GIF89a"));
    QCOMPARE(le16(gif, 6), 100u);
    QCOMPARE(le16(gif, 8), 41u);
    const unsigned packed = u8(gif, 10);
    QVERIFY(packed & 0x80);          // a global palette...
    QCOMPARE(packed & 0x07, 7u);     // ...of 2^(7+1) = 256 colours
    const qsizetype palette = 13;
    QCOMPARE(gif.mid(palette + 255 * 3, 3), QByteArray("\xff\xff\xff", 3)); // entry 255 is white

    // Walk the blocks: exactly one image, and a graphic control naming 255 transparent.
    qsizetype at = palette + 256 * 3;
    int images = 0, transparentIndex = -1;
    auto skipSubBlocks = [&] {
        while (u8(gif, at) != 0)
            at += 1 + u8(gif, at);
        ++at;
    };
    while (at < gif.size() && u8(gif, at) != 0x3b) {
        if (u8(gif, at) == 0x21) { // extension
            const unsigned label = u8(gif, at + 1);
            if (label == 0xf9) {
                QCOMPARE(u8(gif, at + 2), 4u);
                QVERIFY(u8(gif, at + 3) & 0x01);
                transparentIndex = int(u8(gif, at + 6));
            }
            QVERIFY2(label != 0xff, "no application extension: the picture is not animated");
            at += 2;
            skipSubBlocks();
        } else {
            QCOMPARE(u8(gif, at), 0x2cu); // image descriptor
            ++images;
            QCOMPARE(le16(gif, at + 5), 100u);
            QCOMPARE(le16(gif, at + 7), 41u);
            QCOMPARE(u8(gif, at + 9) & 0x80u, 0u); // no local palette
            at += 10 + 1; // descriptor, LZW code size
            skipSubBlocks();
        }
    }
    QCOMPARE(at, gif.size() - 1); // the trailer closes the file
    QCOMPARE(images, 1);
    QCOMPARE(transparentIndex, 255);
}

void TestArtwork::imagePluginsPresent()
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QVERIFY2(formats.contains("gif"), "Qt's GIF plugin is missing: the picture cannot be shown");
    QVERIFY2(formats.contains("ico"), "Qt's ICO plugin is missing: the window has no icon");
}

void TestArtwork::decodedAsDrawn()
{
    QImageReader reader(QStringLiteral(":/picture.gif"));
    QCOMPARE(reader.imageCount(), 1);
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), QSize(100, 41));
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);       // a transparent corner
    QCOMPARE(picture.pixel(50, 20) | 0xff000000u, picture.pixel(50, 20)); // opaque inside

    const QImage icon(QStringLiteral(":/vardosa.ico"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(icon.pixel(15, 7), qRgb(255, 255, 255)); // the white card
    QCOMPARE(icon.pixel(10, 12), qRgb(107, 142, 35)); // olive drab slide

    // The desktop themes' copy is the same image.
    const QImage themed(QStringLiteral(VARDOSA_ART_DIR "/vardosa.png"));
    QCOMPARE(themed.convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32));
}

// drawart run as the README says, into a folder nobody made: the same files
// as the build's, and a clear failure where no folder can be.
void TestArtwork::drawnByHand()
{
    const QString drawart = QStringLiteral(VARDOSA_ART_DIR "/../artwork/drawart");
    QVERIFY2(QFileInfo(drawart).isExecutable(), qPrintable(drawart + " is not there"));
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    auto run = [&](const QString &outDir) {
        QProcess process;
        process.start(drawart, {outDir});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return std::pair{-1, QByteArray()};
        return std::pair{process.exitCode(), process.readAllStandardError()};
    };

    const QString fresh = tmp.filePath(QStringLiteral("new/art"));
    const auto [status, errors] = run(fresh);
    QCOMPARE(errors, QByteArray());
    QCOMPARE(status, 0);
    for (const char *name : {"vardosa.ico", "vardosa.png", "picture.gif", "icon-image.bin",
                             "icon-group.bin"}) {
        QFile file(fresh + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QVERIFY2(file.readAll() == readArt(name), name);
    }

    QFile blocker(tmp.filePath(QStringLiteral("plain-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto [blockedStatus, blockedErrors] = run(blocker.fileName() + QStringLiteral("/art"));
    QCOMPARE(blockedStatus, 1);
    QVERIFY2(blockedErrors.startsWith("drawart: cannot make "), blockedErrors.constData());
}

QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
