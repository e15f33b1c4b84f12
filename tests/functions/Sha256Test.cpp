/*
 * Checks sha256Hex, which returns the digest as lowercase hex text, against fixed digests for the
 * empty string, short text and lengths chosen around the 64-byte block.
 */
#include "server/functions/Sha256.h"

#include <gtest/gtest.h>

#include <string>

using norva::server::sha256Hex;

// FIPS 180-4 example vectors, plus lengths around the padding boundary (55/56/64 bytes) where
// the length field moves to a second block.
TEST(Sha256, StandardVectors) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    // 55 bytes plus the 0x80 marker byte and the 8-byte length make exactly 64, so the padding
    // fits in one block.
    EXPECT_EQ(sha256Hex(std::string(55, 'a')),
              "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    // At 56 bytes the length field no longer fits after the marker, so the padding spills into a
    // second block.
    EXPECT_EQ(sha256Hex(std::string(56, 'a')),
              "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(sha256Hex(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}
