// The fuzz targets' bodies on random inputs: under the sanitizers nothing may read or write
// outside a buffer, hang or leave the connection open.
#include "fuzz/online_fuzz.h"
#include "online/online.h"
#include "platform/net.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> random_bytes(std::mt19937& engine, size_t max_size, const char* alphabet = nullptr)
{
    std::vector<uint8_t> bytes(std::uniform_int_distribution<size_t>(0, max_size)(engine));
    const size_t letters = alphabet ? std::strlen(alphabet) : 256;
    for (uint8_t& b : bytes) {
        const size_t pick = std::uniform_int_distribution<size_t>(0, letters - 1)(engine);
        b = alphabet ? uint8_t(alphabet[pick]) : uint8_t(pick);
    }
    return bytes;
}

}  // namespace

TEST(OnlineFuzz, RandomCommandLines)
{
    std::mt19937 engine(22);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> line =
            random_bytes(engine, i % 3 == 0 ? 700 : 40, i % 2 ? "nmbrlNMBRL:/@\\. a*" : nullptr);
        if (i % 4 == 0) line.insert(line.begin(), {'N', 'M', 'B', 'R', 'L', ':', '/', '/'});
        Fuzz_Launch_Link(line.data(), line.size());
    }
}

TEST(OnlineFuzz, EachServerAnswerRandom)
{
    std::mt19937 engine(11001);
    const char* near_miss[] = {"ok", "OK", "ok\n", "o", "", "6291456", "6291457", "4294967297", "1", "0x10"};
    for (int answer = 0; answer < SERVICE_ANSWER_COUNT; ++answer) {
        SCOPED_TRACE(answer);
        for (int i = 0; i < 14; ++i) {
            std::vector<uint8_t> input =
                i < 10 ? std::vector<uint8_t>(near_miss[i], near_miss[i] + std::strlen(near_miss[i]))
                       : random_bytes(engine, i == 13 ? 600 : 40);
            input.insert(input.begin(), uint8_t(answer));
            Fuzz_Service_Answer(input.data(), input.size());
            ASSERT_EQ(Service_Socket.load(), NO_SOCKET);
        }
    }
}
