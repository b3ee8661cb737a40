// The icon and the picture, read byte for byte from the files the build drew,
// and decoded by Qt's readers (the window's own pixels are compared with
// these in form1_test): the picture at 96 dpi as it has
// always been, and drawn again at 150% and 200% for Qt's device-pixel ratios
// and for Windows' bitmaps; the desktop icon at each theme size and as an
// SVG, which GNOME's renderer draws as the program icon looks.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "../resources/artwork/iconsizes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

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

// The three pictures: file name without extension, size, scale, and how many
// pixels the rounded corners leave transparent (3, 8 and 12 in each corner:
// a quarter circle of 4, 6 and 8 pixels' radius).
void pictureTable()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("transparent");
    QTest::newRow("100%") << QStringLiteral("picture") << QSize(100, 41) << 1.0 << 12;
    QTest::newRow("150%") << QStringLiteral("picture@1.5x") << QSize(150, 62) << 1.5 << 32;
    QTest::newRow("200%") << QStringLiteral("picture@2x") << QSize(200, 82) << 2.0 << 48;
}

// The picture's colours over black, premultiplied: transparent is black.
QRgb overBlack(QRgb c) { return qPremultiply(c) | 0xff000000u; }

// The mean of `image` over the box [x0, x1) x [y0, y1), pixels weighed by how
// much of each lies inside, over black.
QRgb meanOver(const QImage &image, double x0, double y0, double x1, double y1)
{
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = int(y0); y < y1; ++y)
        for (int x = int(x0); x < x1; ++x) {
            const double w = (std::min(x1, x + 1.0) - std::max(x0, double(x)))
                             * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const QRgb c = overBlack(image.pixel(x, y));
            sum[0] += w * qRed(c);
            sum[1] += w * qGreen(c);
            sum[2] += w * qBlue(c);
            weight += w;
        }
    return qRgb(int(sum[0] / weight + 0.5), int(sum[1] / weight + 0.5), int(sum[2] / weight + 0.5));
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void iconFile();
    void pictureUnchanged();
    void pictureFile_data() { pictureTable(); }
    void pictureFile();
    void imagePluginsPresent();
    void decodedAsDrawn();
    void pictureDecoded_data() { pictureTable(); }
    void pictureDecoded();
    void windowsBitmap_data() { pictureTable(); }
    void windowsBitmap();
    void largerMatchesSmaller_data();
    void largerMatchesSmaller();
    void drawnNotMagnified();
    void desktopIcon_data();
    void desktopIcon();
    void scalableIcon_data();
    void scalableIcon();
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

// The 96-dpi picture is exactly the one the program has always shown.
void TestArtwork::pictureUnchanged()
{
    const QByteArray gif = readArt("picture.gif");
    QCOMPARE(gif.size(), 1398);
    QCOMPARE(QCryptographicHash::hash(gif, QCryptographicHash::Sha256).toHex(),
             QByteArray("48e093f63f8b465906abf0a10e757157ebb6d8e1f3e8721ef3e9672a6e5ccbd1"));
}

void TestArtwork::pictureFile()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray gif = readArt(qPrintable(name + QStringLiteral(".gif")));
    QCOMPARE(gif.left(6), QByteArray("GIF89a"));
    QCOMPARE(int(le16(gif, 6)), size.width());
    QCOMPARE(int(le16(gif, 8)), size.height());
    const unsigned packed = u8(gif, 10);
    QVERIFY(packed & 0x80);      // a global palette...
    QCOMPARE(packed & 0x07, 7u); // ...of 2^(7+1) = 256 colours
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
            QCOMPARE(int(le16(gif, at + 5)), size.width());
            QCOMPARE(int(le16(gif, at + 7)), size.height());
            QCOMPARE(u8(gif, at + 9) & 0x80u, 0u); // no local palette
            at += 10 + 1;                          // descriptor, LZW code size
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
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);                             // a transparent corner
    QCOMPARE(picture.pixel(50, 20) | 0xff000000u, picture.pixel(50, 20)); // opaque inside

    const QImage icon(QStringLiteral(":/vardosa.ico"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(icon.pixel(15, 7), qRgb(255, 255, 255)); // the white card
    QCOMPARE(icon.pixel(10, 12), qRgb(107, 142, 35)); // olive drab slide

    // The desktop themes' copy is the same image.
    const QImage themed(QStringLiteral(VARDOSA_ART_DIR "/vardosa-32.png"));
    QCOMPARE(themed.convertToFormat(QImage::Format_ARGB32),
             icon.convertToFormat(QImage::Format_ARGB32));
}

// Each picture decodes at its size, transparent only in its rounded corners,
// and wherever the 96-dpi picture is transparent: at each of its transparent
// pixels, counted from its corner, the same place scaled. Qt takes @2x in a
// file name for a device-pixel ratio of 2, so the 200% picture lays out at
// 100 x 41 like the others; it knows no @1.5x, and a layer sets that ratio.
void TestArtwork::pictureDecoded()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(int, transparent);
    const QImage picture(QStringLiteral(":/") + name + QStringLiteral(".gif"));
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.devicePixelRatio(), scale == 2.0 ? 2.0 : 1.0);
    if (scale == 2.0)
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(100, 41));

    int seen = 0;
    const int reach = int(4 * scale); // the corners' radius, in pixels
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(picture.pixel(x, y));
            QVERIFY2(alpha == 0 || alpha == 255, "the picture has no half-transparent pixels");
            if (alpha == 0) {
                ++seen;
                const int fromSide = std::min(x, picture.width() - 1 - x);
                const int fromEnd = std::min(y, picture.height() - 1 - y);
                QVERIFY2(fromSide < reach && fromEnd < reach, "transparent only in the corners");
            }
        }
    QCOMPARE(seen, transparent);

    const QImage small(QStringLiteral(":/picture.gif"));
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            if (qAlpha(small.pixel(x, y)) != 0)
                continue;
            const int sx = int(std::min(x, 99 - x) * scale), sy = int(std::min(y, 40 - y) * scale);
            const QPoint at(x < 50 ? sx : size.width() - 1 - sx,
                            y < 20 ? sy : size.height() - 1 - sy);
            QVERIFY2(qAlpha(picture.pixel(at)) == 0,
                     qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        }
}

// The bitmaps for the Windows resource compiler's BITMAP statement, read as
// GDI reads them: a file header, a BITMAPINFOHEADER, 32-bit rows bottom-up,
// alpha premultiplied (0 with black, or 255), the same pixels as the GIF.
void TestArtwork::windowsBitmap()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray bmp = readArt(qPrintable(name + QStringLiteral(".bmp")));
    const unsigned w = unsigned(size.width()), h = unsigned(size.height());
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(le32(bmp, 2), unsigned(bmp.size()));
    QCOMPARE(le32(bmp, 10), 54u);        // the pixels right after the two headers
    const QByteArray info = bmp.mid(14); // what the resource compiler stores
    QCOMPARE(le32(info, 0), 40u);        // BITMAPINFOHEADER
    QCOMPARE(le32(info, 4), w);
    QCOMPARE(le32(info, 8), h);    // positive: bottom-up, which LoadImage takes
    QCOMPARE(le16(info, 12), 1u);  // planes
    QCOMPARE(le16(info, 14), 32u); // bits per pixel
    QCOMPARE(le32(info, 16), 0u);  // BI_RGB
    QCOMPARE(le32(info, 20), w * h * 4);
    QCOMPARE(le32(info, 32), 0u); // no colour table
    QCOMPARE(unsigned(info.size()), 40 + w * h * 4);

    const QImage gif = QImage(QStringLiteral(":/") + name + QStringLiteral(".gif"))
                           .convertToFormat(QImage::Format_ARGB32);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const qsizetype at = 40 + qsizetype(((h - 1 - y) * w + x) * 4);
            const QRgb want = gif.pixel(int(x), int(y));
            const QRgb got = qRgba(int(u8(info, at + 2)), int(u8(info, at + 1)), int(u8(info, at)),
                                   int(u8(info, at + 3)));
            if (qAlpha(want) == 0)
                QVERIFY2(got == 0, "transparent is all zeros, premultiplied");
            else
                QVERIFY2(got == want, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        }
    // The top row is the last in the file: its first pixel a transparent corner,
    // the next opaque black after the corner's curve.
    const qsizetype lastRow = 40 + qsizetype((h - 1) * w * 4);
    QCOMPARE(le32(info, lastRow), 0u);
    QCOMPARE(le32(info, lastRow + 4 * 4 * qsizetype(w) / 100), 0xff000000u);
}

// Drawn anew at each size, the larger pictures still look like the 96-dpi
// one: averaged over each of its pixels' areas, the colours stay close.
void TestArtwork::largerMatchesSmaller_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("scale");
    QTest::newRow("150%") << QStringLiteral("picture@1.5x") << 1.5;
    QTest::newRow("200%") << QStringLiteral("picture@2x") << 2.0;
}

void TestArtwork::largerMatchesSmaller()
{
    QFETCH(QString, name);
    QFETCH(double, scale);
    const QImage small(QStringLiteral(":/picture.gif"));
    const QImage large(QStringLiteral(":/") + name + QStringLiteral(".gif"));
    double total = 0;
    int far = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb want = overBlack(small.pixel(x, y));
            const QRgb got =
                meanOver(large, x * scale, y * scale, (x + 1) * scale, (y + 1) * scale);
            const int diff = std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want))
                             + std::abs(qBlue(got) - qBlue(want));
            total += diff / 3.0;
            far += diff / 3 > 96;
        }
    const double mean = total / (small.width() * small.height());
    qInfo("%s: mean difference %.1f of 255, %d pixels far off", qPrintable(name), mean, far);
    QVERIFY2(mean < 12, "on the whole, the same picture");
    QVERIFY2(far < 150, "and no more than a few edges moved");
}

// At 200% the shapes' edges fall between the 96-dpi pixels: many of the 2 x 2
// blocks over one of them are not of one colour, as they would all be in the
// 96-dpi picture magnified.
void TestArtwork::drawnNotMagnified()
{
    const QImage large(QStringLiteral(":/picture@2x.gif"));
    int mixed = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb c = large.pixel(2 * x, 2 * y);
            mixed += large.pixel(2 * x + 1, 2 * y) != c || large.pixel(2 * x, 2 * y + 1) != c
                     || large.pixel(2 * x + 1, 2 * y + 1) != c;
        }
    qInfo("%d of 4100 blocks mixed", mixed);
    QVERIFY(mixed > 200);
}

namespace {

// How far apart two icons of different sizes are: each pixel of the smaller
// against the mean of the larger over the same area, both over black. The
// mean difference (of 255) and the pixels more than 96 off.
std::pair<double, int> iconDistance(const QImage &a, const QImage &b)
{
    const QImage &small = a.width() <= b.width() ? a : b;
    const QImage &large = a.width() <= b.width() ? b : a;
    const double scale = double(large.width()) / small.width();
    double total = 0;
    int far = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb want = scale == 1 ? overBlack(large.pixel(x, y))
                                         : meanOver(large, x * scale, y * scale, (x + 1) * scale,
                                                    (y + 1) * scale);
            const QRgb got = overBlack(small.pixel(x, y));
            const int diff = std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want))
                             + std::abs(qBlue(got) - qBlue(want));
            total += diff / 3.0;
            far += diff / 3 > 96;
        }
    return {total / (small.width() * small.height()), far};
}

QImage themeIcon(int size)
{
    return QImage(QStringLiteral(VARDOSA_ART_DIR "/vardosa-%1.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each size the desktop themes have a folder for: square at its size, clear
// outside the card, the white card and the olive slide where the 32 px icon
// has them, and on the whole the 32 px icon, drawn anew rather than scaled.
// The 32 px one is the program icon, which decodedAsDrawn compares.
void TestArtwork::desktopIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : art::kDesktopIconSizes)
        if (size != 32)
            QTest::addRow("%d px", size) << size;
}

void TestArtwork::desktopIcon()
{
    QFETCH(int, size);
    const QImage icon = themeIcon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    const double scale = size / 32.0;
    auto at = [&](double x, double y) { return icon.pixel(int(x * scale), int(y * scale)); };
    QCOMPARE(qAlpha(at(0, 0)), 0); // outside the frame
    QCOMPARE(qAlpha(at(31.5, 31.5)), 0);
    QCOMPARE(at(15, 7), qRgb(255, 255, 255));   // the white card
    QCOMPARE(at(10, 12.5), qRgb(107, 142, 35)); // the olive drab slide
    const auto [mean, far] = iconDistance(icon, themeIcon(32));
    qInfo("%d px: mean difference %.1f of 255, %d pixels far off", size, mean, far);
    QVERIFY2(mean < 16, "the same icon as the 32 px one");
    QVERIFY2(far < std::min(size, 32) * 2, "no more than a few edges moved");
    if (size > 32) {
        // Drawn anew: the grip's slanted edges are shaded, not stepped in
        // blocks of the 32 px icon's pixels.
        const std::vector<QRgb> palette = {
            qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(64, 64, 64),    qRgb(107, 142, 35),
            qRgb(75, 83, 32),    qRgb(154, 180, 80),  qRgb(101, 67, 33)};
        int shaded = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = icon.pixel(x, y);
                shaded += qAlpha(c) == 255
                          && std::find(palette.begin(), palette.end(), c) == palette.end();
            }
        QVERIFY2(shaded > size / 2, "edges inside a pixel shade it");
    }
}

// The SVG as GNOME draws a scalable icon (librsvg's rsvg-convert): at 32 px
// the program icon, at 256 px the 256 px one, give or take the edges.
void TestArtwork::scalableIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32 px") << 32;
    QTest::newRow("256 px") << 256;
}

void TestArtwork::scalableIcon()
{
    QFETCH(int, size);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString png = tmp.filePath(QStringLiteral("svg.png"));
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"),
                QString::number(size), QStringLiteral("-o"), png,
                QStringLiteral(VARDOSA_ART_DIR "/vardosa.svg")});
    if (!rsvg.waitForStarted())
        QFAIL("rsvg-convert is missing (as root: apt-get install -y librsvg2-bin)");
    QVERIFY(rsvg.waitForFinished(30000));
    QCOMPARE(rsvg.readAllStandardError(), QByteArray());
    QCOMPARE(rsvg.exitCode(), 0);
    const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(size, size));
    const auto [mean, far] = iconDistance(drawn, themeIcon(size));
    qInfo("SVG at %d px: mean difference %.1f of 255, %d pixels far off", size, mean, far);
    QVERIFY2(mean < 8, "the same shapes as the PNG icons");
    QVERIFY2(far < size * 2, "no more than a few edges moved");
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
    std::vector<QByteArray> names = {"vardosa.ico",    "vardosa.svg", "icon-image.bin",
                                     "icon-group.bin", "picture.gif", "picture@1.5x.gif",
                                     "picture@2x.gif", "picture.bmp", "picture@1.5x.bmp",
                                     "picture@2x.bmp"};
    for (int size : art::kDesktopIconSizes)
        names.push_back("vardosa-" + QByteArray::number(size) + ".png");
    for (const QByteArray &name : names) {
        QFile file(fresh + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name.constData());
        QVERIFY2(file.readAll() == readArt(name.constData()), name.constData());
    }

    QFile blocker(tmp.filePath(QStringLiteral("plain-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto [blockedStatus, blockedErrors] = run(blocker.fileName() + QStringLiteral("/art"));
    QCOMPARE(blockedStatus, 1);
    QVERIFY2(blockedErrors.startsWith("drawart: cannot make "), blockedErrors.constData());
}

QTEST_GUILESS_MAIN(TestArtwork)
#include "artwork_test.moc"
