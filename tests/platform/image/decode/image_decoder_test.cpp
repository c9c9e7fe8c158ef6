/*
 * Exercises PLAutoDecoder end to end: recognising formats from their leading bytes, decoding from
 * files, memory and resources, the PLMemorySource read checks and progress reports, and PLTrace
 * output. It also checks the PLTextException codes and texts thrown for unsupported, unknown,
 * unopenable and truncated input. Inputs are built in memory with the testsupport fixtures or
 * written as files inside a TempDir. Each failure case catches PLTextException and compares its
 * code and text, so a change to either in the decoder shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/image/PLTextException.h"
#include "platform/image/PLTrace.h"
#include "platform/image/bitmap/PLDibBitmap.h"
#include "platform/image/decode/PLAutoDecoder.h"
#include "platform/image/source/PLMemorySource.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

namespace {

using testsupport::Bytes;

// Copies the string byte for byte, so embedded zero bytes survive only when the string was built
// with an explicit length, as several cases below do.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Builds a 24-bit BMP with makeBmp and returns it as a string, the form that writeFile and the
// trace test take.
std::string smallBmpFile()
{
    testsupport::BmpSpec spec;
    spec.bits = 24;
    spec.pixels = {1, 2, 3, 0};
    Bytes bytes = testsupport::makeBmp(spec);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ImageDecoder, RecognisesFormatsByTheirFirstBytes)
{
    // The Targa case is an 18-byte header that is all zeros except bytes 2 and 16.
    Bytes targa(18, 0);
    targa[2] = 2;
    targa[16] = 24;
    // The EPS case is 28 bytes with bytes 20 and 24 set; clearing only byte 24 must turn the
    // answer into Unknown, so recognition depends on more than the first four bytes.
    Bytes eps = bytesOf(std::string("\xC5\xD0\xD3\xC6", 4));
    eps.resize(28, 0);
    eps[20] = 1;
    eps[24] = 1;
    Bytes epsWithoutSections = eps;
    epsWithoutSections[24] = 0;
    struct Case {
        Bytes bytes;
        PLAutoDecoder::FileType type;
    } cases[] = {
        {bytesOf("BM"), PLAutoDecoder::Bitmap},
        {bytesOf("BA"), PLAutoDecoder::Bitmap},
        {bytesOf("IC"), PLAutoDecoder::Bitmap},
        {bytesOf("CP"), PLAutoDecoder::Bitmap},
        {bytesOf("CI"), PLAutoDecoder::Bitmap},
        {targa, PLAutoDecoder::Targa},
        {bytesOf("GIF89a"), PLAutoDecoder::Gif},
        {bytesOf(std::string("II\x2A\x00", 4)), PLAutoDecoder::Tiff},
        {bytesOf(std::string("MM\x00\x2A", 4)), PLAutoDecoder::Tiff},
        {bytesOf("\xFF\xD8\xFF\xE0"), PLAutoDecoder::Jpeg},
        {bytesOf("\x89PNG\r\n"), PLAutoDecoder::Png},
        {eps, PLAutoDecoder::Eps},
        {epsWithoutSections, PLAutoDecoder::Unknown},
        {bytesOf("\x0A\x05\x01\x08"), PLAutoDecoder::Pcx},
        {bytesOf("P5\n"), PLAutoDecoder::Pgm},
        {bytesOf("P2\n"), PLAutoDecoder::Pgm},
        {bytesOf("P6\n"), PLAutoDecoder::Ppm},
        {bytesOf("P3\n"), PLAutoDecoder::Ppm},
        {bytesOf("8BPS"), PLAutoDecoder::Psd},
        {bytesOf("hello, world"), PLAutoDecoder::Unknown},
        {Bytes(), PLAutoDecoder::Unknown},
    };
    // On a mismatch the input bytes are printed, which names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(PLAutoDecoder::determineType(c.bytes.data(), static_cast<int>(c.bytes.size())), c.type)
            << std::string(c.bytes.begin(), c.bytes.end());
}

TEST(ImageDecoder, RefusesFormatsItDoesNotDecode)
{
    struct Case {
        Bytes bytes;
        int code;
        const char* text;
    } cases[] = {
        {bytesOf("GIF89a and the rest"), 6, "Library not compiled for this file type."},
        {bytesOf(std::string("II\x2A\x00 rest", 9)), 6, "Library not compiled for this file type."},
        {bytesOf("just some text\n"), 8, "Unknown file type."},
        {Bytes(), 8, "Unknown file type."},
    };
    // A new decoder and bitmap per case keep one case from affecting the next. Reaching
    // ADD_FAILURE means nothing was thrown, and the expected text names the case. GIF and TIFF are
    // recognised by determineType above, yet they are refused with code 6, while unrecognised or
    // empty input gets code 8.
    for (const Case& c : cases) {
        PLAutoDecoder decoder;
        PLDibBitmap bmp;
        try {
            decoder.makeBmpFromMemory(c.bytes.data(), static_cast<int>(c.bytes.size()), bmp);
            ADD_FAILURE() << c.text;
        } catch (const PLTextException& e) {
            EXPECT_EQ(e.getCode(), c.code);
            EXPECT_STREQ(e.getText(), c.text);
        }
    }
}

// Returns the code of the PLTextException thrown while decoding fileName, after checking that its
// text reads "Opening <name> failed". Returns 0 if decoding succeeds, a value no expectation below
// accepts.
int openFailure(const std::string& fileName)
{
    PLAutoDecoder decoder;
    PLDibBitmap bmp;
    try {
        decoder.makeBmpFromFile(fileName.c_str(), bmp);
    } catch (const PLTextException& e) {
        EXPECT_EQ(std::string(e.getText()), "Opening " + fileName + " failed");
        return e.getCode();
    }
    return 0;
}

TEST(ImageDecoder, DecodesFilesAndReportsWhyOneCannotBeOpened)
{
    testsupport::TempDir dir(true);
    std::filesystem::create_directory("images");
    testsupport::writeFile("images/small.bmp", smallBmpFile());
    testsupport::writeFile("images/empty.bmp", "");

    PLAutoDecoder decoder;
    PLDibBitmap bmp;
    // The files are written with forward slashes but opened with backslashes, so this relies on
    // makeBmpFromFile accepting backslash separators.
    decoder.makeBmpFromFile("images\\small.bmp", bmp);
    // The 24-bit file comes back at 32 bits per pixel, and byte 2 of the first row is the third
    // byte of spec.pixels.
    EXPECT_EQ(bmp.getBitsPerPixel(), 32);
    EXPECT_EQ(bmp.getLineArray()[0][2], 3);

    // Each way of failing to open has its own code: a missing file in an existing folder gives 4,
    // a missing folder 3, a folder named as a file 4, and an empty file 5.
    EXPECT_EQ(openFailure("images\\missing.bmp"), 4);
    EXPECT_EQ(openFailure("nowhere\\missing.bmp"), 3);
    EXPECT_EQ(openFailure("images"), 4);
    EXPECT_EQ(openFailure("images\\empty.bmp"), 5);
    // Skipped as root, because root reads files regardless of permission bits; for anyone else an
    // unreadable file gives the same code 5 as an empty one.
    if (geteuid() != 0) {
        chmod("images/small.bmp", 0);
        EXPECT_EQ(openFailure("images\\small.bmp"), 5);
    }
}

TEST(ImageDecoder, AShortFileReadAfterALongerOneEndsWhereItsOwnBytesEnd)
{
    // Files are read into a block that is kept for the next file; a shorter file must not reach into
    // what the longer one left there.
    testsupport::TempDir dir(true);
    // 40 by 30 pixels at 24 bits make 3600 pixel bytes, all 0x5A, so every colour byte of a
    // correct decode is 0x5A; cut.bmp keeps only the first 2000 bytes, which stop short of the
    // pixel data's end.
    testsupport::BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    spec.bits = 24;
    spec.pixels.assign(static_cast<std::size_t>(40 * 3) * 30, 0x5A);
    Bytes whole = testsupport::makeBmp(spec);
    testsupport::writeFile("whole.bmp", std::string(whole.begin(), whole.end()));
    testsupport::writeFile("cut.bmp", std::string(whole.begin(), whole.begin() + 2000));

    PLAutoDecoder decoder;
    PLDibBitmap bmp;
    decoder.makeBmpFromFile("whole.bmp", bmp);
    // Byte 118 of the last bitmap row is the red byte of pixel 29 (29 * 4 + 2), which is only 0x5A
    // if the whole file was read.
    EXPECT_EQ(bmp.getLineArray()[29][118], 0x5A);
    try {
        decoder.makeBmpFromFile("cut.bmp", bmp);
        ADD_FAILURE() << "the cut file decoded";
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.getCode(), PLTextException::EndOfFile);
    }
    // Decoding the longer file again shows the failed read left the decoder usable.
    decoder.makeBmpFromFile("whole.bmp", bmp);
    EXPECT_EQ(bmp.getLineArray()[0][0], 0x5A);
}

TEST(ImageDecoder, MemoryAndResourceSourcesThatCannotOpen)
{
    PLAutoDecoder decoder;
    PLDibBitmap bmp;
    // A size of -1 makes the memory source refuse to open. Only the prefix of the text is fixed,
    // so rfind at position 0 checks just that prefix.
    std::uint8_t byte = 0;
    try {
        decoder.makeBmpFromMemory(&byte, -1, bmp);
        FAIL();
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.getCode(), 4);
        EXPECT_EQ(std::string(e.getText()).rfind("Reading from memory at ", 0), 0u);
    }
    try {
        // A null module with resource id 17 cannot be opened either, and the id appears in the
        // text.
        decoder.makeBmpFromResource(nullptr, 17, bmp);
        FAIL();
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.getCode(), 4);
        EXPECT_STREQ(e.getText(), "Opening resource 17 failed");
    }
}

// Keeps every fraction passed to onProgress, in call order.
struct Progress : PLIProgressNotification {
    void onProgress(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

TEST(ImageDecoder, SourcesCheckEveryReadAndReportProgress)
{
    // Reads 3000 zero bytes as 1000, 100 and 1000. Progress is reported once each time the
    // consumed count crosses a multiple of 1024, using the count after that read. Going from 1000
    // to 1100 reports 1100/3000, and going from 1100 to 2100 reports 2100/3000.
    Bytes data(3000, 0);
    Progress progress;
    PLMemorySource source(&progress);
    ASSERT_EQ(source.open(data.data(), 3000), 0);
    EXPECT_STREQ(source.getName(), "Mem");
    source.read(1000);
    EXPECT_TRUE(progress.fractions.empty());
    // read returns a pointer into the caller's buffer at the current offset, here data + 1000.
    const std::uint8_t* second = source.read(100);
    EXPECT_EQ(second, data.data() + 1000);
    source.read(1000);
    ASSERT_EQ(progress.fractions.size(), 2u); // passed 1024 and 2048
    EXPECT_DOUBLE_EQ(progress.fractions[0], 1100.0 / 3000.0);
    EXPECT_DOUBLE_EQ(progress.fractions[1], 2100.0 / 3000.0);
    try {
        // 2100 + 901 is one byte past 3000, so the read throws code 11. As getConsumed then shows,
        // the failed read consumes nothing, and reading exactly the remaining 900 succeeds.
        source.read(901);
        FAIL();
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.getCode(), 11);
        EXPECT_STREQ(e.getText(), "End of file reached while decoding.\n");
    }
    EXPECT_EQ(source.getConsumed(), 2100);
    source.read(900);
    // close reports a final fraction of 1.0.
    source.close();
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
}

TEST(ImageDecoder, TracesWhenATraceFileIsNamed)
{
    testsupport::TempDir dir;
    std::string traceFile = dir.file("trace.txt");
    // Level 2 with a file name turns tracing on. The GIF decode below is expected to throw, and
    // its error text must appear in the trace.
    PLTrace::configure(2, traceFile.c_str());
    std::string bmpFile = smallBmpFile();
    PLAutoDecoder decoder;
    PLDibBitmap bmp;
    decoder.makeBmpFromMemory(reinterpret_cast<const std::uint8_t*>(bmpFile.data()), static_cast<int>(bmpFile.size()),
                              bmp);
    try {
        decoder.makeBmpFromMemory(reinterpret_cast<const std::uint8_t*>("GIF89a"), 6, bmp);
    } catch (const PLTextException&) {
    }
    // Level 0 with no file name switches tracing off. The trace read next is the reference for the
    // unchanged-file check at the end.
    PLTrace::configure(0, nullptr);
    std::string trace = testsupport::readFile(traceFile);
    for (const char* text : {"Windows bitmap recognized.\n", "Bitmap file signature found\n", "Bitmap header is ok.\n",
                             "Decoding true-color bitmap.\n", "Decoding finished.\n",
                             "Decoder error: Library not compiled for this file type.\n"})
        EXPECT_NE(trace.find(text), std::string::npos) << text;

    // Nothing more is written once no file is named.
    decoder.makeBmpFromMemory(reinterpret_cast<const std::uint8_t*>(bmpFile.data()), static_cast<int>(bmpFile.size()),
                              bmp);
    EXPECT_EQ(testsupport::readFile(traceFile), trace);
}

} // namespace
