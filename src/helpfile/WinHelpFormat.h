#pragma once
// The WinHelp 3.1 help file as its writer (helpcompiler/) and its reader (this folder) both
// know it: the container, the internal files' names, the B+ trees, the LZ77 variant, the
// records of |SYSTEM and |TOPIC, the formatting commands of topic text and the layout of
// |FONT. What is said here once holds for both sides. (The tests keep a reader and a writer of
// their own, written from the published format, so that they do not share a mistake.)
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lfb::winhelp {

// --- the container ---------------------------------------------------------------------
// A 16-byte header (magic, directory offset, first free block, file size), the internal
// files each behind a 9-byte file header (reserved size, used size, flags), and the internal
// directory, a B+ tree from file name to file offset.
inline constexpr std::uint32_t kHelpFileMagic = 0x00035F3F;
inline constexpr std::size_t kHelpFileHeaderSize = 16;
inline constexpr std::size_t kFileHeaderSize = 9;
inline constexpr std::uint8_t kFileFlags = 4;
inline constexpr std::uint32_t kNoFreeBlock = 0xFFFFFFFF;

// The internal files' names, as the directory holds them.
namespace files {
inline constexpr std::string_view kSystem = "|SYSTEM";
inline constexpr std::string_view kTopic = "|TOPIC";
inline constexpr std::string_view kFont = "|FONT";
inline constexpr std::string_view kContext = "|CONTEXT";
inline constexpr std::string_view kTitles = "|TTLBTREE";
inline constexpr std::string_view kContextMap = "|CTXOMAP";
inline constexpr std::string_view kKeywords = "|KWBTREE";
inline constexpr std::string_view kKeywordData = "|KWDATA";
inline constexpr std::string_view kKeywordMap = "|KWMAP";
inline constexpr std::string_view kPhrases = "|Phrases";
inline constexpr std::string_view kPhraseIndex = "|PhrIndex";
inline constexpr std::string_view kPhraseImage = "|PhrImage";
} // namespace files

// --- B+ trees --------------------------------------------------------------------------
// A 38-byte header (magic, flags, page size, a 16-byte structure string, then counts), then
// fixed-size pages: leaf pages (unused bytes, entries, previous and next leaf) chained in key
// order, index pages (unused bytes, entries, the page before the first key) above them.
inline constexpr std::uint16_t kBTreeMagic = 0x293B;
inline constexpr std::size_t kBTreeHeaderSize = 38;
inline constexpr std::size_t kBTreeStructureSize = 16;
inline constexpr std::size_t kLeafHeaderSize = 8;
inline constexpr std::size_t kIndexHeaderSize = 6;
inline constexpr std::uint16_t kNoPage = 0xFFFF;
inline constexpr std::uint16_t kBTreeFlags = 0x0002;
inline constexpr std::uint16_t kDirectoryFlags = 0x0402;
inline constexpr std::uint16_t kDirectoryPageSize = 1024;
inline constexpr std::uint16_t kBTreePageSize = 2048;
// The structure strings of the trees: z a NUL-terminated string, 4 and L a 32-bit number,
// F24 a keyword with its count and data offset.
inline constexpr std::string_view kDirectoryStructure = "z4";
inline constexpr std::string_view kContextStructure = "L4";
inline constexpr std::string_view kTitleStructure = "Lz";
inline constexpr std::string_view kKeywordStructure = "F24";

// --- LZ77 ------------------------------------------------------------------------------
// A flag byte announces eight items: a clear bit a literal byte, a set bit a 16-bit pair of
// 12 bits distance - 1 and 4 bits length - 3 back into what was decoded so far.
inline constexpr std::size_t kLz77Window = 4096;
inline constexpr std::size_t kLz77MinMatch = 3;
inline constexpr std::size_t kLz77MaxMatch = 18;
inline constexpr int kLz77ItemsPerGroup = 8;

// --- |SYSTEM ---------------------------------------------------------------------------
// magic, minor and major version, generation date, flags; then records of type and size.
inline constexpr std::uint16_t kSystemMagic = 0x036C;
inline constexpr std::uint16_t kSystemMinor31 = 21;
inline constexpr std::uint16_t kLastSystemMinor30 = 16; // 3.0 files are 15 and 16
inline constexpr std::uint16_t kSystemMajor = 1;
inline constexpr std::uint16_t kSystemFlagLz77 = 0x0004;      // LZ77, 4 KB topic blocks
inline constexpr std::uint16_t kSystemFlagLz77Small = 0x0008; // LZ77, 2 KB topic blocks
enum SystemRecord : std::uint16_t {
    kSystemTitle = 1,
    kSystemCopyright = 2,
    kSystemContents = 3,
    kSystemConfig = 4,
    kSystemWindow = 6,
    kSystemCitation = 8,
};

// --- |TOPIC ----------------------------------------------------------------------------
// Blocks of 4 KB (2 KB for the small LZ77 layout), each a 12-byte header (last record before
// the block, first record in it, last topic header before it) and data, LZ77-packed or not.
// The records are chained by position: 12 + block * 16 KB + offset in the block's decoded
// data. Topics are found by topic offset: block * 32 K + characters of text records before
// the topic header in that block.
inline constexpr std::size_t kTopicBlockSize = 4096;
inline constexpr std::size_t kSmallTopicBlockSize = 2048;
inline constexpr std::size_t kTopicBlockHeaderSize = 12;
inline constexpr unsigned kPositionBlockShift = 14;
inline constexpr std::size_t kDecodedBlockSize = std::size_t{1} << kPositionBlockShift;
inline constexpr unsigned kTopicOffsetBlockShift = 15;
inline constexpr std::uint32_t kTopicOffsetBlock = std::uint32_t{1} << kTopicOffsetBlockShift;
inline constexpr std::uint32_t kFirstRecord = kTopicBlockHeaderSize; // position of the first
inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFF; // also "no topic" in topic headers

// A record: the link header (record size, text size, previous and next record, size of the
// link header with LinkData1, type), then LinkData1 (the record's structure), LinkData2 (its
// text).
enum RecordType : std::uint8_t {
    kTopicHeaderRecord = 0x02,
    kTextRecord = 0x20,
    kTableRecord = 0x23,
};
inline constexpr std::size_t kLinkHeaderSize = 21;
inline constexpr std::size_t kPreviousRecordAt = 8; // from the record's start
inline constexpr std::size_t kNextRecordAt = 12;
// A topic header's LinkData1: topic size, browse back, browse forward, topic number,
// non-scrolling region, scrolling region, next topic; LinkData2 the title, then the entry
// macros, each after a NUL.
inline constexpr std::size_t kTopicHeaderSize = 28;
inline constexpr std::size_t kBrowseBackAt = kLinkHeaderSize + 4;
inline constexpr std::size_t kBrowseForwardAt = kLinkHeaderSize + 8;
inline constexpr std::size_t kNonScrollAt = kLinkHeaderSize + 16;
inline constexpr std::size_t kScrollAt = kLinkHeaderSize + 20;
inline constexpr std::size_t kNextTopicAt = kLinkHeaderSize + 24;
// A text record counts its text in a 15-bit field.
inline constexpr std::size_t kMaxRecordText = 32767;

// The paragraph settings of a text record: two fixed bytes, an id, then these bits and the
// values they announce.
enum ParagraphBits : std::uint16_t {
    kParagraphUnknownFollows = 0x0001,
    kParagraphSpaceAbove = 0x0002,
    kParagraphSpaceBelow = 0x0004,
    kParagraphLineSpacing = 0x0008,
    kParagraphLeftIndent = 0x0010,
    kParagraphRightIndent = 0x0020,
    kParagraphFirstIndent = 0x0040,
    kParagraphBorder = 0x0100,
    kParagraphTabs = 0x0200,
    kParagraphRightAligned = 0x0400,
    kParagraphCentered = 0x0800,
};
inline constexpr std::uint16_t kTabTypeFollows = 0x4000;
inline constexpr std::uint16_t kTabPositionMask = 0x3FFF;
enum TabType : std::uint16_t { kTabRight = 1, kTabCenter = 2 };
// Distances in text records are counted in half points; RTF gives them in twips.
inline constexpr int kTwipsPerUnit = 10;

// The formatting commands between the NUL-terminated strings of a record's text.
enum Command : std::uint8_t {
    kCommandFieldNumber = 0x20,
    kCommandDtypeNumber = 0x21,
    kCommandFont = 0x80,
    kCommandLineBreak = 0x81,
    kCommandParagraphEnd = 0x82,
    kCommandTab = 0x83,
    kCommandPictureCentered = 0x86,
    kCommandPictureLeft = 0x87,
    kCommandPictureRight = 0x88,
    kCommandHotspotEnd = 0x89,
    kCommandNonBreakingSpace = 0x8B,
    kCommandNonBreakingHyphen = 0x8C,
    kCommandMacro = 0xC8,
    kCommandMacroUnmarked = 0xCC,
    kCommandPopupAtOffset = 0xE0,
    kCommandJumpAtOffset = 0xE1,
    kCommandPopup = 0xE2,
    kCommandJump = 0xE3,
    kCommandPopupUnmarked = 0xE6,
    kCommandJumpUnmarked = 0xE7,
    kCommandExternalPopup = 0xEA,
    kCommandExternalJump = 0xEB,
    kCommandExternalPopupUnmarked = 0xEE,
    kCommandExternalJumpUnmarked = 0xEF,
    kCommandEnd = 0xFF,
};
// In hot spot commands: bit 0 set for jumps (clear for popups), bit 2 for hot spots shown
// as the text around them.
inline constexpr std::uint8_t kHotspotJumpBit = 0x01;
inline constexpr std::uint8_t kHotspotUnmarkedBit = 0x04;

// --- |FONT -----------------------------------------------------------------------------
// A header (faces, descriptors, where each starts), face names in fixed slots, then one
// descriptor per combination: attributes, half points, family, face, foreground and
// background colour.
inline constexpr std::uint16_t kFontHeaderSize = 8; // larger: a later, multimedia layout
inline constexpr std::size_t kFaceNameSize = 32;
enum FontAttribute : std::uint8_t {
    kFontBold = 0x01,
    kFontItalic = 0x02,
    kFontUnderline = 0x04,
    kFontStrikeOut = 0x08,
    kFontDoubleUnderline = 0x10,
    kFontSmallCaps = 0x20,
};

} // namespace lfb::winhelp
