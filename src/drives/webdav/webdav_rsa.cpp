#include "drives/webdav/webdav_rsa.h"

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

struct RsaKeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct RsaCtxFree
{
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};
using RsaKeyPtr = std::unique_ptr<EVP_PKEY, RsaKeyFree>;

RsaKeyPtr rsaLoadKey(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char *>(""));
    BIO_free(bio);
    if (key && EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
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
    for (char c : hexBytes)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const QByteArray cipher = QByteArray::fromHex(hexBytes);
    RsaKeyPtr key = rsaLoadKey(pem);
    if (!key)
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, RsaCtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(cipher.constData());
    size_t outLen = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, in, size_t(cipher.size())) <= 0)
        return std::nullopt;
    QByteArray out(qsizetype(outLen), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLen, in, size_t(cipher.size())) <= 0)
        return std::nullopt;
    out.truncate(qsizetype(outLen));
    return QString::fromUtf8(out);
}
