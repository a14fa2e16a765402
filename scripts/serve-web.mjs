#!/usr/bin/env node
// Serves a built site (default build-web/site) on 127.0.0.1 at a free port and
// prints its URL; Ctrl+C stops it. Usage: node scripts/serve-web.mjs [folder] [port]
import { createSiteServer } from './web/site-server.mjs';

const folder = process.argv[2] ?? 'build-web/site';
const port = Number(process.argv[3] ?? 0);
const server = await createSiteServer(folder, port);
console.log(`TRIOVANG: ${server.url}  (Ctrl+C stopt)`);
process.on('SIGINT', () => server.close().then(() => process.exit(0)));
process.on('SIGTERM', () => server.close().then(() => process.exit(0)));
