// Writes a proof-only ledger record signed by an ML-DSA-87 implementation other than the client's own:
// the fingerprint of a fixed archive, its signature by a key of a fixed seed, and that public key.
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { ml_dsa87 } from '@noble/post-quantum/ml-dsa.js';

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const seed = Uint8Array.from({ length: 32 }, (_, i) => (i * 7 + 3) & 0xff);
const archive = Buffer.from('archive de référence signée par une implémentation indépendante', 'utf8');
const digest = createHash('sha256').update(archive).digest();
const { publicKey, secretKey } = ml_dsa87.keygen(seed);
const signature = ml_dsa87.sign(digest, secretKey, { extraEntropy: false });
if (!ml_dsa87.verify(signature, digest, publicKey)) {
    throw new Error('the signature does not verify');
}
const record = {
    fileHash: hex(digest),
    signature: hex(signature),
    publicKey: hex(publicKey),
    pqc_algorithm: 'ML-DSA-87',
};
writeFileSync(process.argv[2], JSON.stringify(record, null, 2) + '\n');
