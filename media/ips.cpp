// IPS patches, applied to the image in file order while it loads.
//
// A record is a 3-byte offset and a 2-byte size followed by that many bytes; a size of 0
// makes it a run-length record: a 2-byte count and the one byte repeated, as every IPS
// writer emits for runs. The whole patch is read and checked before the image changes, so a
// patch cut short is refused whole instead of leaving half of it applied.
#include "media/media.h"
#include "media/media_files.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Far above any patch for a 6 MB image; a larger file is not read into memory.
constexpr size_t IPS_FILE_LIMIT = 32u << 20;
constexpr size_t IPS_HEADER_SIZE = 5;

struct IpsRecord {
    uint32_t offset;
    uint32_t length;      // bytes written from the offset
    const uint8_t* data;  // the record's bytes; null for a run
    uint8_t run_value;
};

class PatchReader {
public:
    explicit PatchReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool Take(size_t count, const uint8_t*& at)
    {
        if (bytes_.size() - position_ < count) return false;
        at = bytes_.data() + position_;
        position_ += count;
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
};

// IPS_APPLIED when the records up to "EOF" are all whole, else why not.
int read_records(const std::vector<uint8_t>& bytes, std::vector<IpsRecord>& records)
{
    PatchReader reader(bytes);
    const uint8_t* at = nullptr;
    if (!reader.Take(IPS_HEADER_SIZE, at) || !Equal_No_Case(at, "PATCH", IPS_HEADER_SIZE)) return IPS_BAD_HEADER;
    for (;;) {
        if (!reader.Take(3, at)) return IPS_TRUNCATED;
        if (Equal_No_Case(at, "EOF", 3)) return IPS_APPLIED;
        IpsRecord record{uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2], 0, nullptr, 0};
        if (!reader.Take(2, at)) return IPS_TRUNCATED;
        record.length = uint32_t{at[0]} << 8 | at[1];
        if (record.length == 0) {
            if (!reader.Take(3, at)) return IPS_TRUNCATED;
            record.length = uint32_t{at[0]} << 8 | at[1];
            record.run_value = at[2];
        } else if (!reader.Take(record.length, record.data)) {
            return IPS_TRUNCATED;
        }
        records.push_back(record);
    }
}

void report_refusal(const std::string& path, int result)
{
    const char* why = result == IPS_BAD_HEADER ? "is not an IPS patch (it does not begin with \"PATCH\")"
                                               : "is cut short (a record is incomplete or \"EOF\" is missing)";
    Platform_Message_Box(path + " " + why + ". The game starts without it.", "IPS patch",
                         MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
}

}  // namespace

int Apply_Ips_Patch()
{
    Enter_Program_Dir();
    std::string path = Game_File_Path(Ips_Path, ".ips");
    if (path.empty() || !Platform_File_Exists(path)) return IPS_NO_FILE;
    std::vector<uint8_t> bytes;
    if (!Platform_Read_File(path, bytes, IPS_FILE_LIMIT)) {
        Platform_Message_Box(path + " cannot be read. The game starts without it.", "IPS patch",
                             MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
        return IPS_NO_FILE;
    }
    std::vector<IpsRecord> records;
    const int result = read_records(bytes, records);
    if (result != IPS_APPLIED) {
        report_refusal(path, result);
        return result;
    }
    for (const IpsRecord& record : records) {
        // The image never grows: bytes beyond it are dropped.
        if (record.offset >= Rom_Size) continue;
        const uint32_t length = std::min(record.length, Rom_Size - record.offset);
        if (record.data)
            std::memcpy(Rom_Buffer + record.offset, record.data, length);
        else
            std::memset(Rom_Buffer + record.offset, record.run_value, length);
    }
    return IPS_APPLIED;
}
