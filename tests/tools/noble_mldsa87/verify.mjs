// Checks one ML-DSA-87 signature with an implementation other than the client's own.
// argv: public key hex, message hex, signature hex. Prints "valid" or "invalid".
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';

const [publicKeyHex, messageHex, signatureHex] = process.argv.slice(2);
const bytes = (hex) => Uint8Array.from(Buffer.from(hex, 'hex'));
// This version takes the signature first and the public key last.
const valid = ml_dsa87.verify(bytes(signatureHex), bytes(messageHex), bytes(publicKeyHex));
process.stdout.write(valid ? 'valid\n' : 'invalid\n');
