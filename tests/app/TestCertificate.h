#pragma once
// The update check's tests serve https on the loopback address with this key and certificate;
// a client trusts it only where a test adds it to the trusted authorities.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

// A certificate for 127.0.0.1 that no authority signed, valid from 2000 to 2100.
const char testCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBfzCCASSgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABNUbN3NQSpcqjYbN
42BI53VMOrvo9ICnsJ8AhNN0k/40gSydVrrCNwKsrz9AqHSp+JQ3EELvA4JkOjW1
NMa5nsujZTBjMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATALBgNV
HQ8EBAMCAoQwEwYDVR0lBAwwCgYIKwYBBQUHAwEwHQYDVR0OBBYEFOnzYncoV6Ij
10/5vUpBhegpVXbeMAoGCCqGSM49BAMCA0kAMEYCIQDr0cDWqi6Hcj//KlCKuzyj
bZLtVnWpKD3MGBe8cnvrPwIhAKkBIcQbMrrs6iEpaFha69ySWvYZtET7i01JZojY
CYnp
-----END CERTIFICATE-----
)";
const char testKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgLIol533PCbYy9G4W
oQfLJ3uIRl7saH5E7U+/jMUtKGOhRANCAATVGzdzUEqXKo2GzeNgSOd1TDq76PSA
p7CfAITTdJP+NIEsnVa6wjcCrK8/QKh0qfiUNxBC7wOCZDo1tTTGuZ7L
-----END PRIVATE KEY-----
)";

// The name OpenSSL looks the certificate up by in a folder of trusted authorities (the hash of
// its subject, as `openssl x509 -subject_hash` prints it, and ".0").
constexpr char testCertificateFileName[] = "88d0bdcb.0";

inline QSslCertificate testSslCertificate() {
    return QSslCertificate(QByteArray(testCertificate));
}
inline QSslKey testSslKey() {
    return QSslKey(QByteArray(testKey), QSsl::Ec);
}
