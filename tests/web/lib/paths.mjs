import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
// The built page: scripts/build-web writes it there.
export const webRoot = process.env.INK_WEB_ROOT ?? join(repoRoot, 'build/web');
