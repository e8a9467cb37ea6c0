// Fuzz target of the byte buffer's readers of outside data and of the chat message a machine receives:
// bzip2 streams (a received save, a lobby launch message), Base64 text and chatmessage records. The
// first byte of an input chooses the reader: bits 0-1 = 0 bzip2 (bits 2-4 the output limit, 1 KB up to
// 16 MB), 1 Base64, 2 and 3 a chat message in text or binary form. A stream that decompresses must
// compress and decompress back to the same bytes; a failed read must leave its target as it was; a chat
// message read must write and read back to the same line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/network/chatmessage.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"

namespace {

// The chat message read from the bytes in the form (the body of its block), and its line's text.
std::string ReadMessage(CByteBuffer& bytes, bool binary, CChatMessage& message) {
    CFile* file = new CMemoryFile(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true)) : new CTextLexer(file, true);
    CParser parser(lexer, "Fuzz", true);
    parser.ReadObject(message);
    return message.GetLine() ? message.GetLine()->GetText() : std::string("(none)");
}

void ChatMessage(CByteBuffer& input, bool binary) {
    CChatMessage message;
    const std::string text = ReadMessage(input, binary, message);
    // Written and read again, the message carries the same line.
    CByteBuffer written;
    {
        CWriter writer(new CMemoryFile(&written, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false),
                       true);
        message.WriteFields(writer);
    }
    CChatMessage again;
    Check(ReadMessage(written, binary, again) == text);
    Check(!again.IsValid());
    std::unique_ptr<CCommand> copy(message.Clone(""));
    Check(static_cast<CChatMessage&>(*copy).GetLine() == nullptr || text != "(none)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    CByteBuffer input;
    input.Append(data + 1, size - 1);

    if ((mode & 3) >= 2) {
        ChatMessage(input, (mode & 3) == 3);
        return 0;
    }
    if (mode & 1) {
        const std::string text(reinterpret_cast<const char*>(input.GetData()), input.GetSize());
        CByteBuffer decoded;
        decoded.AppendString("kept");
        std::string error;
        if (decoded.AppendBase64(text, &error)) {
            // Canonical text decodes to bytes that encode to it again.
            CByteBuffer again;
            Check(again.AppendBase64(decoded.Slice(5, decoded.GetSize()).ToString()));
            Check(again.GetBytes() == decoded.Slice(5, decoded.GetSize()).GetBytes());
        } else {
            Check(decoded.GetSize() == 5 && !error.empty());
        }
        return 0;
    }

    const size_t limit = size_t(1024) << (2 * ((mode >> 2) & 7));
    CByteBuffer target;
    target.AppendString("kept");
    if (!DecompressBuffer(input, target, limit)) {
        Check(target.GetSize() == 5);
        return 0;
    }
    Check(target.GetSize() - 5 <= limit);
    const CByteBuffer content = target.Slice(5, target.GetSize());
    CByteBuffer packed;
    Check(CompressBuffer(content, packed));
    CByteBuffer unpacked;
    Check(DecompressBuffer(packed, unpacked, limit));
    Check(unpacked.GetBytes() == content.GetBytes());
    return 0;
}
