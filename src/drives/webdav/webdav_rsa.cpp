/*
 * Turns hexadecimal RSA ciphertext into text, using OpenSSL functions looked up at run time. The
 * bytes from readKey go to isPrivateKey or decryptHex, and both parse the PEM anew through
 * rsaLoadKey, so no parsed key is kept between calls. Without the library, rsaLoadKey yields no
 * key and both report failure.
 */
#include "drives/webdav/webdav_rsa.h"

#include "core/system/late_library.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cctype>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The few libcrypto functions the key needs, opened at the first record that asks.
struct CryptoLib_c
{
    static constexpr SnvLateLib_e lib = SnvLateLib_e::Crypto;
    decltype(&::BIO_new_mem_buf) bioNewMemBuf = SNV_LATE_FN(lib, BIO_new_mem_buf);
    decltype(&::BIO_free) bioFree = SNV_LATE_FN(lib, BIO_free);
    decltype(&::PEM_read_bio_PrivateKey) readPrivateKey = SNV_LATE_FN(lib, PEM_read_bio_PrivateKey);
    decltype(&::EVP_PKEY_get_base_id) keyBaseId = SNV_LATE_FN(lib, EVP_PKEY_get_base_id);
    decltype(&::EVP_PKEY_free) keyFree = SNV_LATE_FN(lib, EVP_PKEY_free);
    decltype(&::EVP_PKEY_CTX_new) ctxNew = SNV_LATE_FN(lib, EVP_PKEY_CTX_new);
    decltype(&::EVP_PKEY_CTX_free) ctxFree = SNV_LATE_FN(lib, EVP_PKEY_CTX_free);
    decltype(&::EVP_PKEY_decrypt_init) decryptInit = SNV_LATE_FN(lib, EVP_PKEY_decrypt_init);
    decltype(&::EVP_PKEY_CTX_set_rsa_padding) setRsaPadding = SNV_LATE_FN(lib, EVP_PKEY_CTX_set_rsa_padding);
    decltype(&::EVP_PKEY_decrypt) decrypt = SNV_LATE_FN(lib, EVP_PKEY_decrypt);
    // Each pointer above must be listed here: callers test only the struct as a whole, never a
    // single function.
    bool found = SnvLateLibrary_c::allFound(bioNewMemBuf, bioFree, readPrivateKey, keyBaseId, keyFree, ctxNew, ctxFree,
                                            decryptInit, setRsaPadding, decrypt);
};

// libcrypto's functions; nullptr without the library (no key then reads as one).
const CryptoLib_c *cryptoLib()
{
    // Built once, on the first call; a failed lookup is remembered and not tried again.
    static const CryptoLib_c c;
    return c.found ? &c : nullptr;
}

struct RsaKeyFree
{
    // unique_ptr calls this for non-null keys only, and such a key came from the library, so
    // cryptoLib() is not null here.
    void operator()(EVP_PKEY *k) const { cryptoLib()->keyFree(k); }
};
struct RsaCtxFree
{
    void operator()(EVP_PKEY_CTX *c) const { cryptoLib()->ctxFree(c); }
};
using RsaKeyPtr = std::unique_ptr<EVP_PKEY, RsaKeyFree>;

RsaKeyPtr rsaLoadKey(const QByteArray &pem)
{
    const CryptoLib_c *c = cryptoLib();
    if (!c)
        return nullptr;
    // The BIO reads the bytes of pem in place, so it is freed before this function returns.
    BIO *bio = c->bioNewMemBuf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    EVP_PKEY *key = c->readPrivateKey(bio, nullptr, nullptr, const_cast<char *>(""));
    c->bioFree(bio);
    // The PEM reader accepts other key types too; an elliptic-curve key, for example, is freed and
    // refused here.
    if (key && c->keyBaseId(key) != EVP_PKEY_RSA) {
        c->keyFree(key);
        key = nullptr;
    }
    return RsaKeyPtr(key);
}

} // namespace

QString WebdavRsa_c::keyPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(u"sonvia/webdav_private_key.pem"_s);
}

std::optional<QByteArray> WebdavRsa_c::readKey()
{
    QFile f(keyPath());
    if (!f.exists())
        return std::nullopt;
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Mode 0600 passes; 0640 carries ReadGroup and is refused before the file is opened.
    if (f.permissions() & others)
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool WebdavRsa_c::isPrivateKey(const QByteArray &pem)
{
    return rsaLoadKey(pem) != nullptr;
}

std::optional<QString> WebdavRsa_c::decryptHex(const QByteArray &pem, const QString &hex)
{
    const QByteArray hexBytes = hex.trimmed().toLatin1();
    if (hexBytes.isEmpty() || hexBytes.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters that are not hex digits, so "4x1a" would silently decode as other
    // bytes; it is refused here instead.
    for (char c : hexBytes)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const QByteArray cipher = QByteArray::fromHex(hexBytes);
    RsaKeyPtr key = rsaLoadKey(pem);
    if (!key)
        return std::nullopt;
    // A key was read: the functions are there.
    const CryptoLib_c &c = *cryptoLib();
    std::unique_ptr<EVP_PKEY_CTX, RsaCtxFree> ctx(c.ctxNew(key.get(), nullptr));
    if (!ctx || c.decryptInit(ctx.get()) <= 0 || c.setRsaPadding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(cipher.constData());
    size_t outLen = 0;
    // The first call only asks for the largest possible output, 256 bytes for a 2048-bit key. The
    // second writes the text and sets outLen to its real length.
    if (c.decrypt(ctx.get(), nullptr, &outLen, in, size_t(cipher.size())) <= 0)
        return std::nullopt;
    QByteArray out(qsizetype(outLen), Qt::Uninitialized);
    if (c.decrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLen, in, size_t(cipher.size())) <= 0)
        return std::nullopt;
    // A five-letter name leaves outLen at 5; the unused rest must go before the UTF-8 conversion.
    out.truncate(qsizetype(outLen));
    return QString::fromUtf8(out);
}
